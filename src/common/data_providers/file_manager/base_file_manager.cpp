/*
 * Carries out file operations below one root folder. Each public path goes through resolve before
 * the disk is touched, and failures of the file system leave as FileSystemException with the
 * action and path in the text. Deletion is shared with other code through two free functions, one
 * direct and one on a background thread.
 */
#include "common/data_providers/file_manager/base_file_manager.h"

#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/safe_path.h"
#include "common/utils/background_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>


namespace sonorell {

namespace {

[[noreturn]] void fail(const QString& action, const QString& path, const QString& reason = {})
{
    throw FileSystemException(action + QStringLiteral(" failed: ") + path
                              + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
}

// exists() follows links and is false for a link whose target is gone; the second test still finds
// such a link.
bool isThere(const QFileInfo& info) { return info.exists() || info.isSymLink(); }

} // namespace

void removeEntryRecursively(const QString& absolutePath)
{
    const QFileInfo info(absolutePath);
    // The link test has to come first, since isDir() follows links and would send a linked folder
    // to the tree deletion below. A missing path also enters this branch and fails in remove().
    if (info.isSymLink() || !info.isDir()) {
        QFile file(absolutePath);
        if (!file.remove()) {
            fail(QStringLiteral("Delete"), absolutePath, file.errorString());
        }
        return;
    }
    // removeRecursively deletes links inside the tree without following them.
    if (!QDir(absolutePath).removeRecursively()) {
        fail(QStringLiteral("Delete"), absolutePath);
    }
}

QCoro::Task<void> removeEntryRecursivelyOffThread(QString absolutePath)
{
    // The closure owns a copy of the path and lives in the coroutine frame, so both last until the
    // background work is done.
    const auto removing = [absolutePath] { removeEntryRecursively(absolutePath); };
    co_await runInBackground(removing);
}

BaseFileManager::BaseFileManager(QString rootPath) : m_rootPath(QDir::cleanPath(std::move(rootPath))) {}

QString BaseFileManager::resolve(const QString& path) const { return SafePath::resolveInside(m_rootPath, path); }

QCoro::Task<QString> BaseFileManager::getFile(QString path) { co_return resolve(path); }

QCoro::Task<QString> BaseFileManager::getDirectory(QString path) { co_return resolve(path); }

QCoro::Task<bool> BaseFileManager::existsFile(QString path) { co_return isThere(QFileInfo(resolve(path))); }

QCoro::Task<QString> BaseFileManager::createFile(QString path)
{
    const QString absolute = resolve(path);
    const QFileInfo info(absolute);
    // Only a regular file, or a link to one, returns early; a folder of that name goes on and
    // fails at open.
    if (info.isFile()) {
        co_return absolute;
    }
    if (!QDir().mkpath(info.path())) {
        fail(QStringLiteral("Create folder"), info.path());
    }
    QFile file(absolute);
    // Append never truncates, should the file appear in between.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        fail(QStringLiteral("Create file"), absolute, file.errorString());
    }
    co_return absolute;
}

QCoro::Task<QString> BaseFileManager::createDirectory(QString path)
{
    const QString absolute = resolve(path);
    if (!QDir().mkpath(absolute)) {
        fail(QStringLiteral("Create folder"), absolute);
    }
    co_return absolute;
}

QCoro::Task<void> BaseFileManager::deletePath(QString path, bool isRecursive)
{
    const QString absolute = resolve(path);
    const QFileInfo info(absolute);
    if (!isThere(info)) {
        fail(QStringLiteral("Delete"), absolute, QStringLiteral("nothing there"));
    }
    // A link to a folder needs no isRecursive, because only the link itself is removed.
    if (info.isDir() && !info.isSymLink() && !isRecursive) {
        fail(QStringLiteral("Delete"), absolute, QStringLiteral("a folder; delete it recursively"));
    }
    removeEntryRecursively(absolute);
    co_return;
}

} // namespace sonorell
