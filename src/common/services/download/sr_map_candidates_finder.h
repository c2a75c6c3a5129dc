#pragma once

#include "common/models/alias/alias.h"
#include "common/models/avdl/asset_variant_download_link.h"
#include "common/services/download/download_candidate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

class OrrinAssetQuery;

// The working data of one map search, built from the links, the installed and the owned aliases.
class SRMapData {
public:
    SRMapData(const QList<AssetVariantDownloadLink>& links, const std::vector<Alias>& installedAliases,
        const QList<AliasModel>& ownedAliases, bool preferPrivateAssets);

    // A map alias carries a tag text that starts with "srmapPriority=".
    static bool isSRMapAsset(const AliasModel& alias);

    // Installed public aliases by the back-end variant id of their model (of their variant when
    // the model has none, as stored aliases); a later one replaces an earlier one.
    QHash<qint64, Alias> lookupMap_LocalAVIdToAlias;
    // The links of each variant id, in link order.
    QHash<qint64, QList<AssetVariantDownloadLink>> lookupMap_AVIdToLinks;
    // The non-empty alias production codes of the installed private aliases.
    QSet<QString> privatelyOverriddenCodes;
    // The owned map aliases in owned order, less those a private alias overrides.
    QList<AliasModel> ownedRemoteAliasSRMapList;
    int localSRMapCount = 0;
};

// What one side of a map comparison knows of its alias.
struct SRMapAliasSummary {
    qint64 assetVariantId = -1;
    QString assetVariantHash;
    qint64 priority = -999;
    QString name;
    QStringList tagStringList;

    bool isEmpty() const { return assetVariantId == -1 && priority == -999; }
    // "AVId:7, Name:n, Priority:3, Hash:h"
    QString toString() const;
};

// One owned map alias against the installed alias of the same variant id.
class SRMapItem {
public:
    // Fails (SRException) without variant id, without link, or for an alias that names another
    // kind than "Metadata"; weaker inconsistencies are reported as contract violations.
    SRMapItem(const AliasModel& ownedRemoteAliasModel, const SRMapData& data);

    const AliasModel& ownedRemoteAliasModel() const { return m_owned; }
    const AssetVariantDownloadLink& downloadLink() const { return m_downloadLink; }
    const SRMapAliasSummary& ownedRemote() const { return m_ownedRemote; }
    const SRMapAliasSummary& localInstalled() const { return m_localInstalled; }
    const std::optional<Alias>& installedAlias() const { return m_installedAlias; }

    // The log ending of the first difference found, none when both sides match.
    std::optional<QString> changeReason() const;

    QString toString() const;
    // "AliasId:1, AVID:7, Name:n"
    QString toShortString() const;

private:
    AliasModel m_owned;
    AssetVariantDownloadLink m_downloadLink;
    SRMapAliasSummary m_ownedRemote;
    SRMapAliasSummary m_localInstalled;
    std::optional<Alias> m_installedAlias;
};

// Finds the map packages of one change detection: all of them when any is new or changed, or
// when their number differs from the installed ones.
class SRMapCandidatesFinder {
public:
    static constexpr const char* kTypeName = "SRMapCandidatesFinder";

    explicit SRMapCandidatesFinder(std::shared_ptr<const OrrinAssetQuery> query, bool force = false);

    // A candidate for every owned map alias, with its map priority.
    void findCandidates(const QList<AssetVariantDownloadLink>& links,
        const std::vector<Alias>& installedAliases, const QList<AliasModel>& ownedAliases);

    const DownloadCandidates& candidates() const { return m_candidates; }
    bool isChanged() const { return m_changed; }
    bool doesSRMapCountDiffer() const;
    bool isSRMapToUpdate() const { return m_changed || doesSRMapCountDiffer(); }

private:
    std::shared_ptr<const OrrinAssetQuery> m_query;
    bool m_force;
    DownloadCandidates m_candidates;
    std::optional<SRMapData> m_data;
    bool m_changed = false;
};

} // namespace sonorell
