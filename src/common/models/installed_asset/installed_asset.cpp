/*
 * Merges install data into a variant's shared fields, copying the old value where none is given
 * and always carrying over the production code.
 */
#include "common/models/installed_asset/installed_asset.h"

namespace sonorell {

AssetVariantFields AssetVariantFields::withInstallData(std::optional<UuidValue> newId,
    std::optional<QString> newAssetName, std::optional<QString> newHash,
    std::optional<qint64> newVariantId) const
{
    // Presence decides, not content: a given variant id of 0 replaces an old 7.
    return { newId ? std::move(*newId) : id, newVariantId ? newVariantId : orrinAssetVariantId,
        newHash ? std::move(newHash) : orrinAssetVariantHash, orrinAssetVariantProductionCode,
        newAssetName ? std::move(newAssetName) : assetName };
}

} // namespace sonorell
