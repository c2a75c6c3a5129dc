/*
 * Presents the secure store to the developer's editor as a map and writes edits back to it.
 * Reading walks a fixed key list and asks the storage about one key after the other; changes and
 * removals pass a check for the two secret keys and then go straight to the storage. The storage
 * is read and written as text, so the start time is converted in both directions.
 */
#include "features/drawer/utils/sr_provider_persistent_data.h"

#include "common/exception_handling/base_exception.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

#include <QDateTime>

namespace sonorell {

SRProviderPersistentData::SRProviderPersistentData(PersistentStorage& storage)
    : m_storage(storage)
{
}

const QStringList& SRProviderPersistentData::knownKeys()
{
    namespace K = PersistentStorageKeys;
    // Built once, at the first call, and kept for the rest of the program, so the reference handed
    // out stays valid while getItems is suspended between keys.
    static const QStringList keys = [] {
        QStringList list;
        for (const char* key : { K::devMenu, K::devUseAlternativeFormula8, K::devForceStandardLayout,
                 K::devShowCompactSliders, K::devEnablePulsatingPlayButton, K::devPreferPrivateAssets,
                 K::useOldColorPalette, K::sceneBlurEnabled, K::autoContentUpdateCheckEnabled,
                 K::resourceReload, K::appUtilStartCount, K::appUtilStartDateTime, K::appUtilUsedMinutes,
                 K::bannerStaging, K::bannerNewsFlashVersion, K::bannerWindowsInfoVersion,
                 K::demoModeCubitState, K::preDemoUserCubitUserId, K::preDemoUserCubitUserEmail,
                 K::preDemoUserCubitUserPassword, K::preDemoUserCubitUserIsAnon, K::databaseKey }) {
            list << QString::fromLatin1(key);
        }
        return list;
    }();
    return keys;
}

bool SRProviderPersistentData::isProtected(const QString& key) const
{
    return key == QLatin1String(PersistentStorageKeys::databaseKey)
        || key == QLatin1String(PersistentStorageKeys::preDemoUserCubitUserPassword);
}

void SRProviderPersistentData::refuseProtected(const QString& key) const
{
    // Both callers are coroutines and check before their first storage call, so the exception
    // surfaces when their task is awaited and nothing has been written by then.
    if (isProtected(key)) {
        throw SRException(QStringLiteral("The secret under this key cannot be changed here: ") + key);
    }
}

QCoro::Task<std::optional<QVariantMap>> SRProviderPersistentData::getItems()
{
    QVariantMap items;
    for (const QString& key : knownKeys()) {
        // An absent key is left out of the map, so it cannot be mistaken for a key that holds an
        // empty text.
        const bool present = co_await m_storage.containsKey(key);
        if (!present) {
            continue;
        }
        // This stands before the read, so the secret's text is not fetched just to be masked.
        if (isProtected(key)) {
            items.insert(key, QString::fromLatin1(kMasked));
            continue;
        }
        const QString value = co_await m_storage.readString(key);
        if (key == QLatin1String(kStartDateTimeKey)) {
            // A stored "60000" shows as one minute after the epoch, in local time. Text that is no
            // number converts to 0 and shows as the epoch itself.
            items.insert(key, QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::LocalTime));
        } else {
            items.insert(key, value);
        }
    }
    co_return items;
}

QCoro::Task<void> SRProviderPersistentData::changeValue(QString key, QVariant value)
{
    refuseProtected(key);
    // Keeps the form getItems parses: writing the text of the date-time instead would read back as
    // 0.
    if (value.typeId() == QMetaType::QDateTime) {
        co_await m_storage.writeString(key, QString::number(value.toDateTime().toMSecsSinceEpoch()));
    } else {
        co_await m_storage.writeString(key, value.toString());
    }
}

QCoro::Task<void> SRProviderPersistentData::removeValue(QString key)
{
    refuseProtected(key);
    co_await m_storage.deleteKey(key);
}

} // namespace sonorell
