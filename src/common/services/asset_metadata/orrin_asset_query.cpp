/*
 * Answers lookups over one catalogue by alias id or by production code. Ids go straight to the
 * maps, while alias codes and variant codes each have a hash that is built at first use and then
 * kept. The hashes are not refreshed, so the catalogue must be complete before the first lookup by
 * code.
 */
#include "common/services/asset_metadata/orrin_asset_query.h"

namespace sonorell {

OrrinAssetQuery::OrrinAssetQuery(std::shared_ptr<const OrrinCatalogue> catalogue)
    : m_catalogue(std::move(catalogue))
{
}

std::shared_ptr<const OrrinAssetVariant> OrrinAssetQuery::getAssetVariantFromAliasPC(
    const QString& aliasProductionCode) const
{
    if (!m_aliasesByProductionCode) {
        QHash<QString, std::shared_ptr<const OrrinAlias>> index;
        index.reserve(static_cast<qsizetype>(m_catalogue->aliases.size()));
        // With ids 3 and 7 on one code, 3 is met first and 7 is passed over. Aliases without a
        // code are indexed too, under the empty string.
        for (const auto& [id, alias] : m_catalogue->aliases) {
            // Ascending ids: the first alias of a code is the one with the lowest id.
            if (!index.contains(alias->aliasProductionCode())) {
                index.insert(alias->aliasProductionCode(), alias);
            }
        }
        m_aliasesByProductionCode = std::move(index);
    }
    const auto found = m_aliasesByProductionCode->constFind(aliasProductionCode);
    if (found == m_aliasesByProductionCode->constEnd()) {
        return nullptr;
    }
    return found.value()->assetVariant();
}

QList<qint64> OrrinAssetQuery::variantIdsWithProductionCode(const QString& productionCode) const
{
    if (productionCode.isEmpty()) {
        return {};
    }
    if (!m_variantIdsByProductionCode) {
        QHash<QString, QList<qint64>> index;
        for (const auto& [id, variant] : m_catalogue->variants) {
            if (!variant->productionCode().isEmpty()) {
                // Ids 4 and 9 with the same code give 4, 9, since the map is walked in ascending
                // order.
                index[variant->productionCode()].append(id);
            }
        }
        m_variantIdsByProductionCode = std::move(index);
    }
    return m_variantIdsByProductionCode->value(productionCode);
}

AssetVariantType OrrinAssetQuery::getAssetTypeByAliasId(qint64 aliasId) const
{
    // A missing alias and a broken link both come out as unknown here; findAssetTypeByAliasId()
    // tells them apart.
    return findAssetTypeByAliasId(aliasId).value_or(AssetVariantType::unknown);
}

std::optional<AssetVariantType> OrrinAssetQuery::findAssetTypeByAliasId(qint64 aliasId) const
{
    const auto found = m_catalogue->aliases.find(aliasId);
    if (found == m_catalogue->aliases.end()) {
        return std::nullopt;
    }
    if (const auto variant = found->second->assetVariant()) {
        if (const auto asset = variant->asset()) {
            return asset->assetType();
        }
    }
    // Every alias of a finished update is linked; this answers only for a broken catalogue.
    return AssetVariantType::unknown;
}

} // namespace sonorell
