/*
 * Keeps one fixed row per banner kind with its page paths, storage key and usage name, plus the
 * list of kinds with a stored version; both are function-local statics, so the pointers and
 * references handed out stay valid while the program runs.
 */
#include "common/services/banner/sr_banner_type.h"

#include "common/utils/text_forms.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

namespace sonorell {

const SRBannerTypeInfo* bannerTypeInfo(SRBannerType type)
{
    static const SRBannerTypeInfo kWindowsInfo { QStringLiteral("/in-app-windows-production"),
        QStringLiteral("/in-app-windows-staging"),
        QString::fromLatin1(PersistentStorageKeys::bannerWindowsInfoVersion),
        QStringLiteral("windows_info") };
    switch (type) {
    case SRBannerType::windowsInfo:
        return &kWindowsInfo;
    case SRBannerType::unknown:
        break;
    }
    return nullptr;
}

QString bannerTypeText(SRBannerType type)
{
    return textForm(type);
}

const QList<SRBannerType>& storedBannerTypes()
{
    static const QList<SRBannerType> kTypes { SRBannerType::windowsInfo };
    return kTypes;
}

} // namespace sonorell
