/*
 * Reads and writes the version text stored for each banner kind. The storage key comes from
 * bannerTypeInfo; a kind without an entry there has no place in storage, so it is logged as a
 * warning and the call ends normally.
 */
#include "common/services/banner/sr_banner_persistence.h"

#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

namespace sonorell {

namespace {

void warnUnsupported(SRBannerType type)
{
    Logger().warning(LogModule::banner,
        QStringLiteral("user ") + bannerTypeText(type) + QStringLiteral(" not supported to store version"));
}

} // namespace

SRBannerPersistence::SRBannerPersistence(PersistentStorage& storage)
    : m_storage(storage)
{
}

SRBannerPersistence::SRBannerPersistence()
    : SRBannerPersistence(PersistentStorage::instance())
{
}

QCoro::Task<QString> SRBannerPersistence::getVersion(SRBannerType type)
{
    const SRBannerTypeInfo* info = bannerTypeInfo(type);
    if (info == nullptr) {
        warnUnsupported(type);
        // The empty text is no proof that nothing was stored: an unsupported kind and one cleared
        // by resetAll can both give it.
        co_return QString();
    }
    co_return co_await m_storage.readString(info->storageKey);
}

// The version is taken by value, so the coroutine owns it while the write is pending.
QCoro::Task<void> SRBannerPersistence::store(SRBannerType type, QString version)
{
    const SRBannerTypeInfo* info = bannerTypeInfo(type);
    if (info == nullptr) {
        warnUnsupported(type);
        co_return;
    }
    co_await m_storage.writeString(info->storageKey, version);
}

QCoro::Task<void> SRBannerPersistence::resetAll()
{
    Logger().at(this).level(Level::trace).log(QStringLiteral("reset all data in storage"));
    for (const SRBannerType type : storedBannerTypes()) {
        // Overwrites with an empty text and keeps the key. The entry is used unchecked, so every
        // kind that storedBannerTypes lists must have one in bannerTypeInfo.
        co_await m_storage.writeString(bannerTypeInfo(type)->storageKey, QString());
    }
}

} // namespace sonorell
