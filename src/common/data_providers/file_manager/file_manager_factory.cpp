/*
 * Lays out the program's data folders and creates the managers rooted in them. init must run
 * first: it creates each folder on disk and remembers its path, and the create functions then read
 * those paths through folder(), which throws while a path is unset. Four folders lie below the
 * documents directory, and the download folder lies below the cache directory.
 */
#include "common/data_providers/file_manager/file_manager_factory.h"

#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/app_paths.h"
#include "core/global_data/global_data.h"
#include "utils/logger/logger.h"

#include <QDir>

namespace sonorell {

namespace {

QString makeFolder(const QString& base, const QString& environment, const QString& name, const QString& logText)
{
    // With base "/d" and name "content", an empty environment gives "/d/content" and "Staging"
    // gives "/d/Staging/content".
    const QString path = environment.isEmpty() ? QDir(base).filePath(name)
                                               : QDir(QDir(base).filePath(environment)).filePath(name);
    // mkpath also succeeds when the folder exists, so later starts reuse it with its content.
    if (!QDir().mkpath(path)) {
        throw FileSystemException(QStringLiteral("Create folder failed: ") + path);
    }
    Logger().info(LogModule::filemanager, logText + path);
    return path;
}

} // namespace

QString FileManagerFactory::environmentFolder(EnvironmentKey key)
{
    // Any key other than production gets the extra level.
    return key == EnvironmentKey::production ? QString() : QStringLiteral("Staging");
}

QCoro::Task<void> FileManagerFactory::init(EnvironmentKey key)
{
    const QString cache = co_await getApplicationCacheDirectory();
    const QString documents = co_await getApplicationDocumentsDirectory();
    const QString environment = environmentFolder(key);

    m_content = makeFolder(documents, environment, QStringLiteral("content"), QStringLiteral("Content folder: "));
    // Code that reads the global path sees the same folder that the asset file manager is rooted
    // in.
    GlobalData::instance().filePaths.contentPath = *m_content;
    m_feedback = makeFolder(documents, environment, QStringLiteral("feedbacks"), QStringLiteral("Feedback folder: "));
    m_install = makeFolder(documents, environment, QStringLiteral("install"), QStringLiteral("Install folder: "));
    m_userPreset = makeFolder(documents, environment, QStringLiteral("presets"), QStringLiteral("User preset folder: "));
    m_download = makeFolder(cache, environment, QStringLiteral("download"), QStringLiteral("Download folder: "));
}

const QString& FileManagerFactory::folder(const std::optional<QString>& value) const
{
    // An unset path is refused here, before a manager could be built on an empty root.
    if (!value.has_value()) {
        throw SRException(QStringLiteral("FileManagerFactory.init has not run: its folders are not set yet."));
    }
    return *value;
}

std::shared_ptr<AssetFileManager> FileManagerFactory::createAssetFileManager() const
{
    // The manager keeps its own copy of the path, so running init again for another environment
    // does not move managers already handed out.
    return std::make_shared<AssetFileManager>(folder(m_content));
}

std::shared_ptr<FeedbackFileManager> FileManagerFactory::createFeedbackFileManager() const
{
    return std::make_shared<FeedbackFileManager>(folder(m_feedback));
}

std::shared_ptr<LocalInstallFileManager> FileManagerFactory::createLocalInstallFileManager() const
{
    return std::make_shared<LocalInstallFileManager>(folder(m_install));
}

std::shared_ptr<UserPresetFileManager> FileManagerFactory::createUserPresetFileManager() const
{
    return std::make_shared<UserPresetFileManager>(folder(m_userPreset));
}

std::shared_ptr<DownloadFileManager> FileManagerFactory::createDownloadFileManager() const
{
    return std::make_shared<DownloadFileManager>(folder(m_download));
}

} // namespace sonorell
