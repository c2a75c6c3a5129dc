/*
 * Converts a global ambience to and from its stored record, delegating the layers to the layer
 * mapper. The identifiers change form on the way: typed values in the model, plain text in
 * storage.
 */
#include "common/models/global_asset/global_asset_mapper.h"

#include "common/models/installed_asset/embedded_lists.h"

namespace sonorell {

GlobalAsset GlobalAssetMapper::mapToA(const GlobalAssetSchema& schema) const
{
    return GlobalAsset(schema.variantFields(), uuidFromStored(schema.pageUuid()), schema.defaultDisplayName(),
        EmbeddedLists::mapToA(m_layerMapper, schema.layers()));
}

GlobalAssetSchema GlobalAssetMapper::mapToB(const GlobalAsset& asset) const
{
    // Taken before the record is built, so a nameless asset fails without its layers being mapped.
    const QString& assetName = requireAssetName(asset);
    const AssetVariantFields& variant = asset.variantFields();
    // Page id, asset name and display name are neighbouring texts; swapping them would still
    // compile.
    return GlobalAssetSchema(variant.id.uuid(), variant.orrinAssetVariantId, variant.orrinAssetVariantHash,
        variant.orrinAssetVariantProductionCode, asset.pageUuid().uuid(), assetName,
        asset.defaultDisplayName(), EmbeddedLists::mapToB(m_layerMapper, asset.layers()));
}

} // namespace sonorell
