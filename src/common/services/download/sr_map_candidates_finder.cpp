/*
 * Compares the map aliases the account owns with the installed ones and builds a download
 * candidate for each owned map. SRMapData first indexes links and installed aliases by asset
 * variant id and filters the owned maps; SRMapItem then pairs one owned map with its link and its
 * installed counterpart, and changeReason compares the two sides. SRMapCandidatesFinder runs these
 * steps and keeps the candidates, a changed flag and the indexed data, which each run of
 * findCandidates replaces. An owned map without variant id or link raises and ends the run.
 */
#include "common/services/download/sr_map_candidates_finder.h"

#include "common/constants/app_switches.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

void log(const QString& text)
{
    Logger().info(LogModule::srmapCandidatesFinder, text);
}

QString idText(const std::optional<qint64>& id)
{
    return id ? QString::number(*id) : QStringLiteral("null");
}

qint64 mapPriority(const AliasModel& alias)
{
    return SRAliasTagGetter(alias.tagItemList()).getSRMapPriority();
}

// Runs in SRMapItem's initialiser list, so no item comes into being without a variant id and a
// link. When a variant has several links, the first in input order is taken.
AssetVariantDownloadLink firstLink(const AliasModel& owned, const SRMapData& data)
{
    if (!owned.orrinAssetVariantId()) {
        throw SRException(QStringLiteral("SRMap alias without asset variant id: ") + owned.toString());
    }
    const auto links = data.lookupMap_AVIdToLinks.constFind(*owned.orrinAssetVariantId());
    if (links == data.lookupMap_AVIdToLinks.constEnd() || links->isEmpty()) {
        throw SRException(QStringLiteral("SRMap alias without download link: ") + owned.toString());
    }
    return links->first();
}

// The values tested here mark a field that was not filled in; the SRMapItem constructor itself
// writes -1 and an empty hash when the installed variant lacks them.
void checkSummary(const SRMapAliasSummary& summary, const QString& side)
{
    Contracts::assertThat(summary.assetVariantId != -1, side + QStringLiteral(": asset variant id missing"));
    Contracts::assertThat(!summary.assetVariantHash.isEmpty(), side + QStringLiteral(": hash missing"));
    Contracts::assertThat(summary.priority != -999, side + QStringLiteral(": priority missing"));
    Contracts::assertThat(!summary.name.isEmpty(), side + QStringLiteral(": name missing"));
}

} // namespace

SRMapData::SRMapData(const QList<AssetVariantDownloadLink>& links, const std::vector<Alias>& installedAliases,
    const QList<AliasModel>& ownedAliases, bool preferPrivateAssets)
{
    for (const Alias& alias : installedAliases) {
        const AliasModel& model = alias.aliasModel();
        if (model.aliasIsPrivate()) {
            // An empty code must stay out of the set, or every owned map without a production code
            // would count as overridden.
            if (!model.aliasProductionCode().isEmpty()) {
                privatelyOverriddenCodes.insert(model.aliasProductionCode());
            }
            // Private aliases take no part in the variant lookup or the installed map count, so
            // they are never compared with a back-end map.
            continue;
        }
        // The stored alias record keeps no back-end ids; its variant does.
        std::optional<qint64> variantId = model.orrinAssetVariantId();
        if (!variantId && alias.assetVariant()) {
            variantId = alias.assetVariant()->orrinAssetVariantId();
        }
        // An alias with no id on either side cannot be looked up, yet it still counts below when
        // it carries the map tag.
        if (variantId) {
            lookupMap_LocalAVIdToAlias.insert(*variantId, alias);
        }
        if (isSRMapAsset(model)) {
            ++localSRMapCount;
        }
    }
    for (const AssetVariantDownloadLink& link : links) {
        // The index operator creates an empty list at a variant's first link, so links sharing a
        // variant gather in input order.
        lookupMap_AVIdToLinks[link.assetVariantId()].append(link);
    }
    for (const AliasModel& owned : ownedAliases) {
        if (!isSRMapAsset(owned)) {
            continue;
        }
        // Relies on the installed loop above having collected all codes. With the switch off, a
        // private override is ignored and the map stays in the list.
        if (preferPrivateAssets && privatelyOverriddenCodes.contains(owned.aliasProductionCode())) {
            log(QStringLiteral("Skipping privately overridden srmap: ") + owned.name());
            continue;
        }
        ownedRemoteAliasSRMapList.append(owned);
    }
}

bool SRMapData::isSRMapAsset(const AliasModel& alias)
{
    // The tag's prefix alone decides, equals sign included: "srmapPriority=5" marks a map,
    // "srmapPriority" does not. The value is not parsed here.
    for (const QString& tag : alias.tags()) {
        if (tag.startsWith(QLatin1String("srmapPriority="))) {
            return true;
        }
    }
    return false;
}

QString SRMapAliasSummary::toString() const
{
    return QStringLiteral("AVId:") + QString::number(assetVariantId) + QStringLiteral(", Name:") + name
        + QStringLiteral(", Priority:") + QString::number(priority) + QStringLiteral(", Hash:")
        + assetVariantHash;
}

SRMapItem::SRMapItem(const AliasModel& ownedRemoteAliasModel, const SRMapData& data)
    : m_owned(ownedRemoteAliasModel)
    , m_downloadLink(firstLink(ownedRemoteAliasModel, data))
{
    // The dereference has a value because firstLink has already raised for an alias without one.
    m_ownedRemote.assetVariantId = *m_owned.orrinAssetVariantId();
    m_ownedRemote.assetVariantHash = m_downloadLink.hash();
    m_ownedRemote.priority = mapPriority(m_owned);
    m_ownedRemote.name = m_owned.name();
    m_ownedRemote.tagStringList = m_owned.tags();

    // The lookup uses the variant id the back end gives now. If an alias moves from variant 7 to 9
    // and only 7 is installed, nothing is found and findCandidates treats the map as new.
    const auto installed = data.lookupMap_LocalAVIdToAlias.constFind(m_ownedRemote.assetVariantId);
    if (installed != data.lookupMap_LocalAVIdToAlias.constEnd()) {
        m_installedAlias = *installed;
        const AliasModel& model = installed->aliasModel();
        const auto& variant = installed->assetVariant();
        Contracts::assertThat(variant != nullptr,
            QStringLiteral("Installed SRMap alias without asset variant: ") + installed->toString());
        if (variant) {
            // Hash and id come from the installed variant, not from the alias model, whose stored
            // record lacks back-end ids.
            m_localInstalled.assetVariantId = variant->orrinAssetVariantId().value_or(-1);
            m_localInstalled.assetVariantHash = variant->orrinAssetVariantHash().value_or(QString());
        }
        Contracts::assertThat(m_localInstalled.assetVariantId == m_ownedRemote.assetVariantId,
            QStringLiteral("SRMap asset variant ids differ: ") + toShortString());
        m_localInstalled.priority = mapPriority(model);
        m_localInstalled.name = model.name();
        m_localInstalled.tagStringList = model.tags();
    }

    checkSummary(m_ownedRemote, QStringLiteral("Owned-Remote ") + toShortString());
    if (m_installedAlias) {
        checkSummary(m_localInstalled, QStringLiteral("Local-Installed ") + toShortString());
    }
    // A map must be of type "Metadata"; an alias that states no type passes.
    if (m_owned.assetTypeAsString() && *m_owned.assetTypeAsString() != QLatin1String("Metadata")) {
        throw SRException(QStringLiteral("Alias is not meta asset but has tag srmapPriority"));
    }
}

// Gives the first difference found, so a new hash hides a changed name. Call it only for an item
// with an installed alias, since otherwise the local side holds just its defaults. Each text
// starts with ")" to close the bracket that findCandidates opens in its log line, as in
// "(AliasId:5, AVID:7, Name:x). Tags have changed".
std::optional<QString> SRMapItem::changeReason() const
{
    if (m_ownedRemote.assetVariantId != m_localInstalled.assetVariantId) {
        return QStringLiteral("). Alias id has been assigned to other asset variant");
    }
    if (m_ownedRemote.assetVariantHash != m_localInstalled.assetVariantHash) {
        return QStringLiteral("). A new version the asset variant detected.");
    }
    if (m_ownedRemote.priority != m_localInstalled.priority) {
        return QStringLiteral("). SRMap priority has changed");
    }
    if (m_ownedRemote.name != m_localInstalled.name) {
        return QStringLiteral("). Alias name has changed");
    }
    if (m_ownedRemote.tagStringList != m_localInstalled.tagStringList) {
        return QStringLiteral("). Tags have changed");
    }
    return std::nullopt;
}

QString SRMapItem::toString() const
{
    return QStringLiteral("AliasId:") + idText(m_owned.orrinAliasId()) + QStringLiteral(", Name:")
        + m_owned.name() + QStringLiteral("\n  - Owned-Remote    : ") + m_ownedRemote.toString()
        + QLatin1Char('\n')
        + (m_localInstalled.isEmpty()
                ? QStringLiteral("  - Local-Installed : Not existing.")
                : QStringLiteral("  - Local-Installed : ") + m_localInstalled.toString());
}

QString SRMapItem::toShortString() const
{
    return QStringLiteral("AliasId:") + idText(m_owned.orrinAliasId()) + QStringLiteral(", AVID:")
        + QString::number(m_ownedRemote.assetVariantId) + QStringLiteral(", Name:") + m_owned.name();
}

SRMapCandidatesFinder::SRMapCandidatesFinder(std::shared_ptr<const OrrinAssetQuery> query, bool force)
    : m_query(std::move(query))
    , m_force(force)
{
}

void SRMapCandidatesFinder::findCandidates(const QList<AssetVariantDownloadLink>& links,
    const std::vector<Alias>& installedAliases, const QList<AliasModel>& ownedAliases)
{
    m_candidates.clear();
    // Rebuilt before the loop because each item reads its link and installed alias from these
    // indexes, and kept afterwards for doesSRMapCountDiffer.
    m_data.emplace(links, installedAliases, ownedAliases, appSwitches().preferPrivateAssets);
    m_changed = false;

    log(QStringLiteral("Count of SRMap assets found: ")
        + QString::number(m_data->ownedRemoteAliasSRMapList.size()) + QLatin1Char(' '));
    for (const AliasModel& owned : m_data->ownedRemoteAliasSRMapList) {
        const SRMapItem item(owned, *m_data);
        log(QStringLiteral("Processing owned-remote srmap asset. ") + item.toString());
        bool changed = false;
        if (!item.installedAlias()) {
            log(QStringLiteral("New SRMap file: ") + item.toShortString());
            changed = true;
        } else if (const std::optional<QString> reason = item.changeReason()) {
            log(QStringLiteral("Changed detected (") + item.toShortString() + *reason);
            changed = true;
        }
        // Unchanged maps are added too, with the update reason; whether anything differs is told
        // only by m_changed. With three owned maps of which one has a new hash, the list holds
        // three candidates and the flag is true.
        m_candidates << std::make_shared<DownloadCandidate>(owned, item.downloadLink(),
            item.installedAlias() ? DownloadReason::update : DownloadReason::install, m_query,
            item.ownedRemote().priority);
        m_changed = m_changed || changed;
    }

    log(QStringLiteral("SRMapFinder Flags:"));
    log(QStringLiteral("  - Remote/local changed: ") + LogMessage(m_changed).text());
    log(QStringLiteral("  - SRMap counter differ: ") + LogMessage(doesSRMapCountDiffer()).text());
    log(QStringLiteral("  - Force: ") + LogMessage(m_force).text());
}

// Catches what the item comparison cannot: an installed map that is no longer owned has no item,
// so only the totals show it, such as 2 owned against 3 installed. One map gained and one lost
// leaves the totals equal, but the gained one sets m_changed. False before the first
// findCandidates, when there is no data yet.
bool SRMapCandidatesFinder::doesSRMapCountDiffer() const
{
    return m_data && m_data->ownedRemoteAliasSRMapList.size() != m_data->localSRMapCount;
}

} // namespace sonorell
