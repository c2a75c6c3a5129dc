/*
 * Derives the folder and the id that set a private asset apart.
 */
#include "common/utils/private_assets.h"

namespace sonorell::PrivateAssets {

QString assetDirectory(const QString& productionCode, bool isPrivate)
{
    return isPrivate ? QStringLiteral("private/") + productionCode : productionCode;
}

UuidValue privateAssetUuid(const UuidValue& uuid)
{
    // Checking first makes repeated calls harmless: "a1" becomes "a1-p", and "a1-p" stays.
    if (uuid.uuid().endsWith(QStringLiteral("-p"))) {
        return uuid;
    }
    return UuidValue(uuid.uuid() + QStringLiteral("-p"));
}

} // namespace sonorell::PrivateAssets
