/*
 * Asks Qt for the volume that holds a folder and turns an unusable answer into an empty optional.
 */
#include "common/utils/file/disk_space.h"

#include <QStorageInfo>

namespace sonorell {

std::optional<qint64> availableDiskBytes(const QString& folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0) {
        return std::nullopt;
    }
    return storage.bytesAvailable();
}

} // namespace sonorell
