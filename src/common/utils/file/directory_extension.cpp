#include "common/utils/file/directory_extension.h"

#include "common/utils/file/file_system_error.h"

#include <filesystem>

namespace sonorell::DirectoryExtension {

QStringList getSubFiles(const QString& directory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(fs::path(directory.toStdU16String()), error);
    if (error) {
        throw fileSystemError(QStringLiteral("Directory listing failed"), directory, error);
    }
    QStringList files;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            throw fileSystemError(QStringLiteral("Directory listing failed"), directory, error);
        }
        // symlink_status: a link is never taken for the file it points to.
        const fs::file_status status = it->symlink_status(error);
        if (!error && fs::is_regular_file(status)) {
            files.append(QString::fromStdU16String(it->path().u16string()));
        }
    }
    if (error) {
        throw fileSystemError(QStringLiteral("Directory listing failed"), directory, error);
    }
    return files;
}

} // namespace sonorell::DirectoryExtension
