#pragma once

namespace sonorell::tests {

// The palettes are process-wide: puts the standard neutral palette, the built-in accent and its
// gradient back.
void resetPalettes();

} // namespace sonorell::tests
