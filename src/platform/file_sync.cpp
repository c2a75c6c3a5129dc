/*
 * Pushes a file's written bytes through both buffers, Qt's and then the operating system's.
 */
#include "platform/file_sync.h"

#include <QFileDevice>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sonorell {

bool syncFileToDisk(QFileDevice& file)
{
    // The flush comes first because the system call below knows nothing of bytes still in Qt's
    // buffer. A file without a descriptor has handle -1.
    if (!file.flush() || file.handle() < 0) {
        return false;
    }
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace sonorell
