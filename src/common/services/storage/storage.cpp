#include "common/services/storage/storage.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include "build_config.h"

#include <QFile>
#include <QFileInfo>

namespace sonorell {

namespace {

// Log files are small; a cap keeps a runaway file from being read whole into memory.
constexpr qint64 kMaxLogBytes = 64LL * 1024 * 1024;

std::unique_ptr<Storage>& slot()
{
    static std::unique_ptr<Storage> storage;
    return storage;
}

} // namespace

Storage::Storage(std::shared_ptr<ICloudFileStore> store, Connectivity online)
    : m_store(std::move(store))
    , m_online(std::move(online))
{
}

Storage& Storage::instance()
{
    if (!slot()) {
        slot() = std::make_unique<Storage>(std::make_shared<HttpCloudFileStore>(CloudFileStoreSettings {}),
            [] { return Util::hasInternetConnection(); });
    }
    return *slot();
}

void Storage::setInstance(std::unique_ptr<Storage> storage)
{
    slot() = std::move(storage);
}

bool Storage::isConfigured() const
{
    return m_store && m_store->isConfigured();
}

QCoro::Task<QString> Storage::uploadEngineLog(const QString& path)
{
    // Kept in a local: GCC 12 miscompiles a negated co_await in a condition.
    const bool online = co_await m_online();
    if (!online) {
        co_return QString();
    }
    if (!isConfigured()) {
        Logger().info(
            LogModule::logger, QStringLiteral("Log upload skipped: no cloud file store configured"));
        co_return QString();
    }
    co_await m_store->signInAnonymously();
    const QString reference = m_logFolderName + QLatin1Char('/') + QStringLiteral(SONORELL_APP_VERSION)
        + QLatin1Char('/') + QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw SRException(QStringLiteral("Cannot read the log file ") + path);
    }
    // The log stays open for appending meanwhile; we upload what it holds now.
    const QByteArray content = file.read(kMaxLogBytes);
    co_await m_store->upload(reference, content);
    co_return co_await m_store->downloadUrl(reference);
}

} // namespace sonorell
