#pragma once

#include <QtGlobal>

namespace sonorell {

// The space a content update needs on disk and the space there is, in whole megabytes.
struct DiskSpaceInfo {
    qint64 requiredMB = 0;
    qint64 availableMB = 0;

    bool operator==(const DiskSpaceInfo&) const = default;
};

} // namespace sonorell
