/*
 * Fits a received alias into the catalogue by copying its model and then reading its kind through
 * the links from alias to variant to asset, so that validity and printed text can change once
 * those links are set.
 */
#include "common/services/asset_metadata/orrin_alias.h"

#include "common/services/asset_metadata/orrin_asset.h"
#include "common/services/asset_metadata/orrin_asset_variant.h"

namespace sonorell {

namespace {

QString idText(const std::optional<qint64>& id)
{
    return id ? QString::number(*id) : QStringLiteral("null");
}

} // namespace

OrrinAlias::OrrinAlias(const AliasModel& received)
    : AliasModel(received)
{
    // Copied rather than built from the fields again, so that tag problems are reported once,
    // when the model was received.
    clearCommentAndPrivacy();
}

AssetVariantType OrrinAlias::catalogueAssetType() const
{
    // Either link may be unset or expired; the model's own answer below is then used.
    if (const auto variant = assetVariant()) {
        if (const auto asset = variant->asset()) {
            return asset->assetType();
        }
    }
    return getAssetType(false);
}

bool OrrinAlias::isValid() const
{
    if (isInactive()) {
        return false;
    }
    // Only music needs a code: an active preset without one passes, an active music alias without
    // one fails.
    return catalogueAssetType() != AssetVariantType::music || !aliasProductionCode().isEmpty();
}

QString OrrinAlias::toString() const
{
    const AssetVariantType type = catalogueAssetType();
    return QStringLiteral("{ AliasId:") + idText(orrinAliasId()) + QStringLiteral(", AVId:")
        + idText(orrinAssetVariantId()) + QStringLiteral(", Name:\"") + name() + QStringLiteral("\", PC:\"")
        + assetVariantProductionCode() + QStringLiteral("\", tags:") + tagItemList().toString()
        + QStringLiteral(", assetType:") + enumNameTable(type).valueName(static_cast<int>(type))
        + QStringLiteral(" }");
}

} // namespace sonorell
