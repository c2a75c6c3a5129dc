#include "common/data_providers/asset_variant/asset_page_location.h"

#include "common/models/installed_asset/stored_asset_variant.h"
#include "common/utils/private_assets.h"
#include "common/utils/safe_path.h"

#include <QUuid>

namespace sonorell::AssetPageLocation {

KesaPageLocation of(const StoredAssetVariant& record, const QString& pageUuid)
{
    SafePath::requireAssetId(record.id());
    SafePath::requirePlainFileName(record.assetName());
    const QString folder
        = PrivateAssets::assetDirectory(record.id(), !record.orrinAssetVariantId().has_value());
    // QUuid reads any letter case; the engine gets it in its lower-case text form.
    return { folder + QLatin1Char('/') + record.assetName() + QStringLiteral(".kesamodel"),
        QUuid::fromString(pageUuid) };
}

} // namespace sonorell::AssetPageLocation
