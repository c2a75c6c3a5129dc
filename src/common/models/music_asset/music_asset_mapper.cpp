/*
 * Converts a music asset between its model and its stored form field by field, with the layer
 * lists going through the layer mapper. Ids are plain text in the stored form and UuidValue in the
 * model.
 */
#include "common/models/music_asset/music_asset_mapper.h"

#include "common/models/installed_asset/embedded_lists.h"

namespace sonorell {

MusicAsset MusicAssetMapper::mapToA(const MusicAssetSchema& schema) const
{
    return MusicAsset(schema.variantFields(), uuidFromStored(schema.pageUuid()), schema.description(),
        EmbeddedLists::mapToA(m_layerMapper, schema.layers()));
}

MusicAssetSchema MusicAssetMapper::mapToB(const MusicAsset& asset) const
{
    // Asked for first, so an asset without a name fails before anything is built.
    const QString& assetName = requireAssetName(asset);
    const AssetVariantFields& variant = asset.variantFields();
    return MusicAssetSchema(variant.id.uuid(), variant.orrinAssetVariantId, variant.orrinAssetVariantHash,
        variant.orrinAssetVariantProductionCode, asset.pageUuid().uuid(), assetName, asset.description(),
        EmbeddedLists::mapToB(m_layerMapper, asset.layers()));
}

} // namespace sonorell
