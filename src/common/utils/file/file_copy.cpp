/*
 * Copies a folder tree entry by entry and can afterwards compare the copy with its source. Both
 * walks match an entry's path below the source root against the same normalised exclusion list, so
 * they agree on what is left out. Entry kinds come from symlink_status, so a link is handled as a
 * link and not as what it points to. Failures surface as exceptions, and nothing copied before
 * them is rolled back.
 */
#include "common/utils/file/file_copy.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/file/file_system_error.h"
#include "common/utils/background_task.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <vector>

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

// Turns the error code of the call just made into an exception; it has to run before another call
// overwrites that code.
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
    // A folder in the way stays, so the copy or link that follows fails instead of deleting a
    // whole tree.
    if (!error && fs::exists(status) && !fs::is_directory(status)) {
        fs::remove(target, error);
        throwIf(error, "Deletion failed", target);
    }
}

void copyLink(const fs::path& link, const fs::path& target)
{
    std::error_code error;
    // The stored target is written unchanged, so a relative one such as "../a" resolves from the
    // new link's folder.
    const fs::path pointsTo = fs::read_symlink(link, error);
    throwIf(error, "Cannot read link", link);
    removeExistingNonFolder(target);
    // Windows distinguishes links to folders; elsewhere both calls make the same link.
    if (fs::is_directory(link, error)) {
        fs::create_directory_symlink(pointsTo, target, error);
    } else {
        // A dangling link comes here too; this call replaces the error that is_directory may have
        // left.
        fs::create_symlink(pointsTo, target, error);
    }
    throwIf(error, "Cannot create link", target);
}

using Excluded = std::vector<fs::path>;

Excluded toFsPaths(const QStringList& paths)
{
    Excluded result;
    for (const QString& path : paths) {
        // Brings "a/./b" to "a/b", the form the walks build, because paths are compared element by
        // element.
        result.push_back(toFsPath(path).lexically_normal());
    }
    return result;
}

// Matches the entry itself only; what lies inside is left out because the walks do not enter a
// matched folder.
bool isExcluded(const Excluded& excluded, const fs::path& relative)
{
    return std::find(excluded.begin(), excluded.end(), relative) != excluded.end();
}

// True when `relative` is a proper ancestor of an excluded path: its elements all match and the
// excluded path has more. With "a/b/c" excluded, "a/b" qualifies, while "a/b/c" and "a/x" do not.
bool leadsToExcluded(const Excluded& excluded, const fs::path& relative)
{
    return std::any_of(excluded.begin(), excluded.end(), [&](const fs::path& path) {
        const auto [inPath, inRelative]
            = std::mismatch(path.begin(), path.end(), relative.begin(), relative.end());
        return inRelative == relative.end() && inPath != path.end();
    });
}

// A folder that holds nothing but the way to excluded folders is left out as well, so that the
// copy keeps no empty remains of them.
bool onlyLeadsToExcluded(const fs::path& folder, const fs::path& relative, const Excluded& excluded)
{
    // Without this test an ordinary empty folder would pass the loop below and be missing from the
    // copy.
    if (!leadsToExcluded(excluded, relative)) {
        return false;
    }
    std::error_code error;
    // The first entry that is neither excluded nor itself such a folder decides. With "a/b"
    // excluded, "a" is dropped if it holds only "b", but kept if a file lies beside it.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path entryRelative = relative / it->path().filename();
        if (isExcluded(excluded, entryRelative)) {
            continue;
        }
        const fs::file_status status = it->symlink_status(error);
        if (error || !fs::is_directory(status) || !onlyLeadsToExcluded(it->path(), entryRelative, excluded)) {
            return false;
        }
    }
    // A folder that cannot be listed is copied as usual, which reports why.
    return !error;
}

// Where a folder goes, a link is replaced: following it would lead the copy out of the destination.
void removeExistingLink(const fs::path& target)
{
    std::error_code error;
    // A missing target is not a link either, so the error of the status call needs no check.
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        fs::remove(target, error);
        throwIf(error, "Deletion failed", target);
    }
}

// `relative` is where `source` lies below the root of the copy, to match `excluded` against.
void copyTree(
    const fs::path& destination, const fs::path& source, const fs::path& relative, const Excluded& excluded)
{
    std::error_code error;
    // This follows links, so the source root may itself be a link to a folder; the recursion
    // passes real folders only.
    if (!fs::is_directory(source, error)) {
        throw SRException(QStringLiteral("Source directory does not exist: ") + fromFsPath(source));
    }
    // A folder that already exists is no error here, which lets the copy merge into it.
    fs::create_directories(destination, error);
    throwIf(error, "Creation failed", destination);

    fs::directory_iterator it(source, error);
    throwIf(error, "Directory listing failed", source);
    // A failed increment turns the iterator into the end iterator, so without throwIf in the loop
    // header a broken listing would pass for a finished one.
    for (const fs::directory_iterator end; it != end;
         it.increment(error), throwIf(error, "Directory listing failed", source)) {
        const fs::path& entry = it->path();
        const fs::path entryRelative = relative / entry.filename();
        if (isExcluded(excluded, entryRelative)) {
            continue;
        }
        const fs::path target = destination / entry.filename();
        const fs::file_status status = it->symlink_status(error);
        throwIf(error, "Cannot read file status", entry);
        if (fs::is_symlink(status)) {
            copyLink(entry, target);
        } else if (fs::is_regular_file(status)) {
            // Removing comes first because copy_file would follow a link at the target and
            // overwrite the file behind it.
            removeExistingNonFolder(target);
            fs::copy_file(entry, target, fs::copy_options::overwrite_existing, error);
            throwIf(error, "Copy failed", entry);
        } else if (fs::is_directory(status) && !onlyLeadsToExcluded(entry, entryRelative, excluded)) {
            removeExistingLink(target);
            // The target and the relative path gain the same name, so exclusions still match from
            // the root at any depth.
            copyTree(target, entry, entryRelative, excluded);
        }
    }
}

QString describe(const fs::path& path)
{
    return QLatin1Char('\'') + fromFsPath(path) + QLatin1Char('\'');
}

} // namespace

void copyFoldersNow(const QString& destination, const QString& source, const QStringList& excluded)
{
    // The empty path stands for the root: joined with "a" it gives "a", the form of the excluded
    // paths.
    copyTree(toFsPath(destination), toFsPath(source), fs::path(), toFsPaths(excluded));
}

QCoro::Task<void> copyFolders(QString destination, QString source, QStringList excluded)
{
    // The captures are copies, so the work refers to no local of this coroutine.
    const auto copying = [destination, source, excluded] { copyFoldersNow(destination, source, excluded); };
    co_await runInBackground(copying);
}

// Walks the source only, so additional entries in the destination go unnoticed, and files of equal
// size are not compared by content.
void verifyFolderCopy(const QString& destination, const QString& source, const QStringList& excluded)
{
    const fs::path from = toFsPath(source);
    const fs::path to = toFsPath(destination);
    const Excluded left = toFsPaths(excluded);
    // Throws on each call, so the checks after it can rely on the entry having passed.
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
        const fs::path relative = entry.lexically_relative(from);
        const fs::file_status status = it->symlink_status(error);
        throwIf(error, "Cannot read file status", entry);
        if (isExcluded(left, relative)
            || (fs::is_directory(status) && onlyLeadsToExcluded(entry, relative, left))) {
            // Otherwise the iterator would enter the folder and report its contents as missing.
            it.disable_recursion_pending();
            continue;
        }
        const fs::path copy = to / relative;
        std::error_code copyError;
        // A missing copy has none of the kinds tested below, so it fails there without a look at
        // copyError.
        const fs::file_status copyStatus = fs::symlink_status(copy, copyError);
        if (fs::is_symlink(status)) {
            // The stored targets are compared, not what they lead to, so a link that dangles in
            // both trees still matches.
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
            // The size is read before copyError is tested, so the test sees the outcome of this
            // very call.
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
