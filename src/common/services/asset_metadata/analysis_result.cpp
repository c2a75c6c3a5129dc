/*
 * Sorts the aliases of a query into seven groups by asset type, with inactive ones kept apart, and
 * prints the counts as text lines. analyse() does the sorting through groupOf(), whose numbers are
 * positions in the group list labelled by the constructor.
 */
#include "common/services/asset_metadata/analysis_result.h"

#include "common/services/asset_metadata/orrin_asset_query.h"

namespace sonorell {

AnalysisResult::AnalysisResult()
{
    // The order has to match the numbers groupOf() returns: "Skin" is at position 4, the number
    // for AssetVariantType::skin.
    const std::array<const char*, kGroupCount> labels
        = { "Locals", "Music", "Global", "Sound", "Skin", "Preset", "Meta" };
    for (int i = 0; i < kGroupCount; ++i) {
        m_groups[static_cast<std::size_t>(i)].label = QLatin1String(labels[static_cast<std::size_t>(i)]);
    }
}

std::optional<int> AnalysisResult::groupOf(AssetVariantType type)
{
    switch (type) {
    case AssetVariantType::local:
        return 0;
    case AssetVariantType::music:
        return 1;
    case AssetVariantType::global:
        return 2;
    case AssetVariantType::sound:
        return 3;
    case AssetVariantType::skin:
        return 4;
    case AssetVariantType::preset:
        return 5;
    case AssetVariantType::srconfig:
    case AssetVariantType::srmap:
    case AssetVariantType::universe:
        return 6;
    default:
        return std::nullopt;
    }
}

AnalysisResult AnalysisResult::analyse(const OrrinAssetQuery& query)
{
    AnalysisResult result;
    for (const auto& [id, alias] : query.aliasesById()) {
        // Tested before the type, so an inactive alias appears under no group, nor does its
        // variant.
        if (alias->isInactive()) {
            result.m_disabled.emplace(id, alias);
            continue;
        }
        const std::optional<int> group = groupOf(query.getAssetTypeByAliasId(id));
        // An active alias of a type without a group is left out of the statistics altogether.
        if (!group) {
            continue;
        }
        Group& target = result.m_groups[static_cast<std::size_t>(*group)];
        target.aliases.emplace(id, alias);
        // An alias without a variant still counts as an alias, so a group can show more aliases
        // than variants.
        if (const auto variant = alias->assetVariant()) {
            target.variants.emplace(variant->id(), variant);
        }
    }
    return result;
}

QStringList AnalysisResult::getStatistics() const
{
    QStringList lines { QStringLiteral("Orrin asset metadata") };
    // Empty groups are printed too, with zero counts, so the layout does not depend on the data.
    for (const Group& group : m_groups) {
        lines << QStringLiteral("  ") + group.label;
        lines << QStringLiteral("    - Aliases  : ") + QString::number(group.aliases.size());
        lines << QStringLiteral("    - Variants : ") + QString::number(group.variants.size());
    }
    lines << QStringLiteral("  Disabled/Inactive");
    lines << QStringLiteral("    - Aliases  : ") + QString::number(m_disabled.size());
    return lines;
}

} // namespace sonorell
