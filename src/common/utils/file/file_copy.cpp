#include "common/utils/file/file_copy.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/file/file_system_error.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <filesystem>

#include <qcoro/qcorofuture.h>

namespace sonorell {

namespace fs = std::filesystem;

namespace {

fs::path toFsPath(const QString& path)
{
    return fs::path(path.toStdU16String());
}
QString fromFsPath(const fs::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

void throwIf(const std::error_code& error, const char* what, const fs::path& path)
{
    if (error) {
        throw fileSystemError(QString::fromLatin1(what), fromFsPath(path), error);
    }
}

// A link or file already at the destination is replaced, never written through.
void removeExistingNonFolder(const fs::path& target)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (!error && fs::exists(status) && !fs::is_directory(status)) {
        fs::remove(target, error);
        throwIf(error, "Deletion failed", target);
    }
}

void copyLink(const fs::path& link, const fs::path& target)
{
    std::error_code error;
    const fs::path pointsTo = fs::read_symlink(link, error);
    throwIf(error, "Cannot read link", link);
    removeExistingNonFolder(target);
    // Windows distinguishes links to folders; elsewhere both calls make the same link.
    if (fs::is_directory(link, error)) {
        fs::create_directory_symlink(pointsTo, target, error);
    } else {
        fs::create_symlink(pointsTo, target, error);
    }
    throwIf(error, "Cannot create link", target);
}

void copyTree(const fs::path& destination, const fs::path& source)
{
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        throw SRException(QStringLiteral("Source directory does not exist: ") + fromFsPath(source));
    }
    fs::create_directories(destination, error);
    throwIf(error, "Creation failed", destination);

    fs::directory_iterator it(source, error);
    throwIf(error, "Directory listing failed", source);
    for (const fs::directory_iterator end; it != end;
         it.increment(error), throwIf(error, "Directory listing failed", source)) {
        const fs::path& entry = it->path();
        const fs::path target = destination / entry.filename();
        const fs::file_status status = it->symlink_status(error);
        throwIf(error, "Cannot read file status", entry);
        if (fs::is_symlink(status)) {
            copyLink(entry, target);
        } else if (fs::is_regular_file(status)) {
            removeExistingNonFolder(target);
            fs::copy_file(entry, target, fs::copy_options::overwrite_existing, error);
            throwIf(error, "Copy failed", entry);
        } else if (fs::is_directory(status)) {
            copyTree(target, entry);
        }
    }
}

QString describe(const fs::path& path)
{
    return QLatin1Char('\'') + fromFsPath(path) + QLatin1Char('\'');
}

} // namespace

void copyFoldersNow(const QString& destination, const QString& source)
{
    copyTree(toFsPath(destination), toFsPath(source));
}

QCoro::Task<void> copyFolders(QString destination, QString source)
{
    QFuture<std::exception_ptr> copying = QtConcurrent::run([destination, source]() -> std::exception_ptr {
        try {
            copyFoldersNow(destination, source);
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    });
    const std::exception_ptr error = co_await copying;
    if (error) {
        std::rethrow_exception(error);
    }
}

void verifyFolderCopy(const QString& destination, const QString& source)
{
    const fs::path from = toFsPath(source);
    const fs::path to = toFsPath(destination);
    const auto incomplete = [&](const fs::path& entry, const char* why) {
        throw SRException(QStringLiteral("The copy of ") + describe(from) + QStringLiteral(" in ")
            + describe(to) + QStringLiteral(" is incomplete: ") + describe(entry) + QLatin1Char(' ')
            + QString::fromLatin1(why));
    };
    std::error_code error;
    fs::recursive_directory_iterator it(from, error);
    throwIf(error, "Directory listing failed", from);
    for (const fs::recursive_directory_iterator end; it != end;
         it.increment(error), throwIf(error, "Directory listing failed", from)) {
        const fs::path& entry = it->path();
        const fs::path copy = to / entry.lexically_relative(from);
        const fs::file_status status = it->symlink_status(error);
        throwIf(error, "Cannot read file status", entry);
        std::error_code copyError;
        const fs::file_status copyStatus = fs::symlink_status(copy, copyError);
        if (fs::is_symlink(status)) {
            if (!fs::is_symlink(copyStatus)
                || fs::read_symlink(copy, copyError) != fs::read_symlink(entry, error)) {
                incomplete(entry, "is not the same link there");
            }
        } else if (fs::is_regular_file(status)) {
            if (!fs::is_regular_file(copyStatus)) {
                incomplete(entry, "is missing there");
            }
            const auto size = fs::file_size(entry, error);
            throwIf(error, "Cannot read file size", entry);
            if (fs::file_size(copy, copyError) != size || copyError) {
                incomplete(entry, "has another size there");
            }
        } else if (fs::is_directory(status)) {
            if (!fs::is_directory(copyStatus)) {
                incomplete(entry, "is missing there");
            }
        }
    }
}

} // namespace sonorell
