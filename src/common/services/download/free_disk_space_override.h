#pragma once

#include <QtGlobal>

#include <optional>

namespace sonorell {

// The developer's stand-in for the free disk space, in megabytes; absent at start and never
// stored. While set, the download planning's disk check takes it instead of the platform's.
std::optional<qint64>& freeDiskSpaceOverrideMB();

} // namespace sonorell
