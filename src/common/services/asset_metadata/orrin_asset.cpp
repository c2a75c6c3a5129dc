/*
 * Collects an asset's variants as weak links in the order they are added and hands them out again
 * as owning pointers.
 */
#include "common/services/asset_metadata/orrin_asset.h"

#include "common/services/asset_metadata/orrin_asset_variant.h"

namespace sonorell {

OrrinAsset::OrrinAsset(OrrinAssetReceived received)
    : OrrinAssetReceived(std::move(received))
{
}

QList<std::shared_ptr<const OrrinAssetVariant>> OrrinAsset::assetVariants() const
{
    QList<std::shared_ptr<const OrrinAssetVariant>> result;
    result.reserve(static_cast<qsizetype>(m_assetVariants.size()));
    for (const auto& variant : m_assetVariants) {
        // A variant whose catalogue is gone is left out, so the list can be shorter than the
        // reserved size.
        if (auto linked = variant.lock()) {
            result << std::move(linked);
        }
    }
    return result;
}

void OrrinAsset::addAssetVariant(const std::shared_ptr<const OrrinAssetVariant>& variant)
{
    m_assetVariants.push_back(variant);
}

} // namespace sonorell
