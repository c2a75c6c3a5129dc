#include "common/utils/file/directory_extension.h"

#include "common/utils/file/file_system_error.h"

#include <filesystem>

namespace sonorell::DirectoryExtension {

namespace {

namespace fs = std::filesystem;

// The plain files the iterator reaches below `directory`. Without follow_directory_symlink a
// recursive iterator lists a linked folder as a link and does not enter it.
template <typename Iterator> QStringList plainFiles(const QString& directory)
{
    std::error_code error;
    Iterator it(fs::path(directory.toStdU16String()), error);
    if (error) {
        throw fileSystemError(QStringLiteral("Directory listing failed"), directory, error);
    }
    QStringList files;
    for (const Iterator end; it != end; it.increment(error)) {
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

} // namespace

QStringList getSubFiles(const QString& directory)
{
    return plainFiles<fs::directory_iterator>(directory);
}

QStringList getSubFilesRecursively(const QString& directory)
{
    QStringList files = plainFiles<fs::recursive_directory_iterator>(directory);
    files.sort();
    return files;
}

} // namespace sonorell::DirectoryExtension
