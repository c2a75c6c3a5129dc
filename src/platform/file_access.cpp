/*
 * Asks the system in two steps whether a file can be written: first whether it exists, then
 * whether writing is allowed. Only a refusal in the second step yields an error number.
 */
#include "platform/file_access.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sonorell {

int writeAccessError(const QString& path)
{
#ifdef Q_OS_WIN
    const std::wstring name = path.toStdWString();
    // Mode 0 tests existence only; without this step a missing file would be reported as a write
    // refusal.
    if (_waccess(name.c_str(), 0) != 0) {
        return 0;
    }
    return _waccess(name.c_str(), 2) == 0 ? 0 : errno;
#else
    const QByteArray name = QFile::encodeName(path);
    // AT_EACCESS checks the effective user and group; without it the real ones would count.
    if (::faccessat(AT_FDCWD, name.constData(), F_OK, AT_EACCESS) != 0) {
        return 0;
    }
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
#endif
}

} // namespace sonorell
