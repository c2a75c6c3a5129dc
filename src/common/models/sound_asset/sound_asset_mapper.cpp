/*
 * Converts a sound between its model and its stored record. Both directions run the density levels
 * through a small lambda given to EmbeddedLists::mapped and hand the other fields to the target's
 * constructor. The density is an enum value in the model and a name in the record, so it can fail
 * to convert only on the way to the model.
 */
#include "common/models/sound_asset/sound_asset_mapper.h"

#include "common/models/installed_asset/embedded_lists.h"
#include "common/persistence/db_exceptions.h"

namespace sonorell {

SoundAsset SoundAssetMapper::mapToA(const SoundAssetSchema& schema) const
{
    const auto level = [&](const SoundDensityLevelSchema& stored) {
        const std::optional<SoundDensity> density = SoundDensities::tryParse(stored.density());
        // One unknown density fails the whole sound. The message names the stored text and the
        // sound's id, which is why the lambda captures the schema.
        if (!density) {
            throw DbSchemaException(QStringLiteral("Stored density \"%1\" of the sound %2 names no density")
                                        .arg(stored.density(), schema.id()));
        }
        return SoundDensityLevel(*density, uuidFromStored(stored.pageUuid()));
    };
    return SoundAsset(schema.variantFields(), schema.defaultDisplayName(), schema.description(),
        EmbeddedLists::mapped(schema.densityLevels(), level));
}

SoundAssetSchema SoundAssetMapper::mapToB(const SoundAsset& asset) const
{
    // Taken first, so an asset without a name throws before any part of the record is built.
    const QString& assetName = requireAssetName(asset);
    const AssetVariantFields& variant = asset.variantFields();
    const auto level = [](const SoundDensityLevel& model) {
        return SoundDensityLevelSchema(asString(model.density()), model.pageUuid().uuid());
    };
    return SoundAssetSchema(variant.id.uuid(), variant.orrinAssetVariantId, variant.orrinAssetVariantHash,
        variant.orrinAssetVariantProductionCode, assetName, asset.defaultDisplayName(), asset.description(),
        EmbeddedLists::mapped(asset.densityLevels(), level));
}

} // namespace sonorell
