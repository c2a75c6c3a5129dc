/*
 * Answers folder queries from replaceable getters kept in one function-local static. The support,
 * documents and cache queries call their getter each time and fall back to a platform folder when
 * it is unset; the other two ask the platform directly.
 */
#include "common/utils/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace sonorell {

namespace {

AppDirectorySource& source()
{
    static AppDirectorySource instance;
    return instance;
}

// Before the path provider is ready, the platform's folders with our own sub-folder.
QString platformDefault(QStandardPaths::StandardLocation location)
{
    return QDir(QStandardPaths::writableLocation(location)).filePath(QStringLiteral("Sonorell"));
}

QString resolve(const std::function<QString()>& getter, QStandardPaths::StandardLocation fallback)
{
    // Only an unset getter leads to the fallback; an empty path from a set one is passed on.
    return getter ? getter() : platformDefault(fallback);
}

} // namespace

QCoro::Task<QString> getApplicationSupportDirectory()
{
    co_return resolve(source().support, QStandardPaths::GenericDataLocation);
}

QCoro::Task<QString> getApplicationDocumentsDirectory()
{
    co_return resolve(source().documents, QStandardPaths::DocumentsLocation);
}

QCoro::Task<QString> getApplicationCacheDirectory()
{
    co_return resolve(source().cache, QStandardPaths::GenericCacheLocation);
}

QCoro::Task<QString> getTemporaryDirectory()
{
    co_return QDir::tempPath();
}

QCoro::Task<std::optional<QString>> getDownloadsDirectory()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty()) {
        co_return std::nullopt;
    }
    co_return downloads;
}

void setAppDirectorySource(AppDirectorySource newSource)
{
    // Replaces all three getters at once, so one left empty in newSource goes back to the platform
    // folder.
    source() = std::move(newSource);
}

} // namespace sonorell
