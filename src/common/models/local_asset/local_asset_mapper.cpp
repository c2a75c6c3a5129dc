/*
 * Converts a location between its model and its stored form, rebuilding each situation in a lambda
 * and leaving the layers to the layer mapper. The round trip loses data: the music aliases of a
 * stored location do not reach the model and come back as an empty list. Code that replaces a
 * stored location with a mapped one must carry them over itself.
 */
#include "common/models/local_asset/local_asset_mapper.h"

#include "common/models/installed_asset/embedded_lists.h"

namespace sonorell {

LocalAsset LocalAssetMapper::mapToA(const LocalAssetSchema& schema) const
{
    const auto situation = [&](const LocalSituationSchema& stored) {
        return LocalSituation(stored.situation(), uuidFromStored(stored.pageUuid()),
            EmbeddedLists::mapToA(m_layerMapper, stored.layers()));
    };
    return LocalAsset(schema.variantFields(), schema.defaultDisplayName(), schema.description(),
        EmbeddedLists::mapped(schema.localSituations(), situation));
}

LocalAssetSchema LocalAssetMapper::mapToB(const LocalAsset& asset) const
{
    // Fetched first, so an asset without a name fails before any situation is converted.
    const QString& assetName = requireAssetName(asset);
    const AssetVariantFields& variant = asset.variantFields();
    const auto situation = [&](const LocalSituation& model) {
        return LocalSituationSchema(
            model.situation(), model.pageUuid().uuid(), EmbeddedLists::mapToB(m_layerMapper, model.layers()));
    };
    // The music aliases of a situation are the migration's to fill; a new object starts without any.
    return LocalAssetSchema(variant.id.uuid(), variant.orrinAssetVariantId, variant.orrinAssetVariantHash,
        variant.orrinAssetVariantProductionCode, assetName, asset.defaultDisplayName(), asset.description(),
        EmbeddedLists::mapped(asset.situations(), situation), {});
}

} // namespace sonorell
