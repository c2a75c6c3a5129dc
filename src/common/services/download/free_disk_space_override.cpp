/*
 * Keeps one process-wide optional value, which callers change through the returned reference.
 */
#include "common/services/download/free_disk_space_override.h"

namespace sonorell {

std::optional<qint64>& freeDiskSpaceOverrideMB()
{
    static std::optional<qint64> value;
    return value;
}

} // namespace sonorell
