#pragma once

#include "common/services/asset_metadata/orrin_catalogue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace sonorell {

class OrrinAssetQuery;

// The catalogue's aliases and variants grouped by content kind, with the inactive aliases apart.
class AnalysisResult {
public:
    struct Group {
        QString label;
        std::map<qint64, std::shared_ptr<const OrrinAlias>> aliases;
        std::map<qint64, std::shared_ptr<const OrrinAssetVariant>> variants;
    };

    static constexpr int kGroupCount = 7;

    // Empty groups, as before the first update.
    AnalysisResult();

    static AnalysisResult analyse(const OrrinAssetQuery& query);

    // Locals, Music, Global, Sound, Skin, Preset, Meta.
    const std::array<Group, kGroupCount>& groups() const { return m_groups; }
    const std::map<qint64, std::shared_ptr<const OrrinAlias>>& disabledAliases() const { return m_disabled; }

    // The heading and the counts of every group, "Disabled/Inactive" last.
    QStringList getStatistics() const;

    // The group index of a kind; none for kinds that belong to no group.
    static std::optional<int> groupOf(AssetVariantType type);

private:
    std::array<Group, kGroupCount> m_groups;
    std::map<qint64, std::shared_ptr<const OrrinAlias>> m_disabled;
};

} // namespace sonorell
