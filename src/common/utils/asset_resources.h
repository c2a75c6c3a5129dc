#pragma once

namespace sonorell {

// Registers the program's own asset texts (":/assets/..."). They are compiled into the static
// core library, where the linker drops a resource nobody refers to; call this before reading one.
void initAssetResources();

} // namespace sonorell
