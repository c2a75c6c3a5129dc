/*
 * Converts a skin between its immutable form and the stored one, handing the colour entries to
 * SkinColorsMapper through the list helpers.
 */
#include "common/models/skin_asset/skin_asset_mapper.h"

#include "common/models/installed_asset/embedded_lists.h"

namespace sonorell {

SkinAsset SkinAssetMapper::mapToA(const SkinAssetSchema& schema) const
{
    return SkinAsset(schema.variantFields(), schema.defaultDisplayName(), schema.backgroundOpacity(),
        EmbeddedLists::mapToA(m_skinColorsMapper, schema.colors()));
}

SkinAssetSchema SkinAssetMapper::mapToB(const SkinAsset& asset) const
{
    // The stored form takes a plain text with no way to say absent, so the name is demanded here
    // before anything is built.
    const QString& assetName = requireAssetName(asset);
    const AssetVariantFields& variant = asset.variantFields();
    return SkinAssetSchema(variant.id.uuid(), variant.orrinAssetVariantId, variant.orrinAssetVariantHash,
        variant.orrinAssetVariantProductionCode, assetName, asset.defaultDisplayName(),
        asset.backgroundOpacity(), EmbeddedLists::mapToB(m_skinColorsMapper, asset.colors()));
}

} // namespace sonorell
