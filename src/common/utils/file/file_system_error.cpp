/*
 * Builds the exception for a failed file operation, adding the path and the system's error only
 * where they are given.
 */
#include "common/utils/file/file_system_error.h"

namespace sonorell {

FileSystemException fileSystemError(const QString& what, const QString& path, std::error_code error)
{
    QString text = what;
    if (!path.isEmpty()) {
        text += QStringLiteral(", path = '") + path + QLatin1Char('\'');
    }
    // A default-constructed code has the value 0 and tests false.
    if (error) {
        text += QStringLiteral(" (OS Error: ") + QString::fromStdString(error.message())
            + QStringLiteral(", errno = ") + QString::number(error.value()) + QLatin1Char(')');
    }
    return FileSystemException(text);
}

} // namespace sonorell
