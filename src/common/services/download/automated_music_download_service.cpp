/*
 * Works out which music a content update has to add or keep. Both public calls first determine the
 * local aliases that remain after the plan and the music codes that the stored map assigns to
 * them. createCombinedMusicPlan turns those codes into candidates through createPlanFromAliasPC
 * and joins them to the plan, while getAssetsToDeleteFiltered takes music with such a code off the
 * deletions. Neither changes the plan it is given, so the caller has to use the returned value.
 * The metadata service must have its query ready beforehand.
 */
#include "common/services/download/automated_music_download_service.h"

#include "common/models/alias/music_alias.h"
#include "common/models/asset_variant/asset_variant.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/locsit_music/i_locsit_music_repository.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/asset_metadata/orrin_alias.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/asset_metadata/orrin_asset_variant.h"
#include "common/services/download/sri_content_update_info.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

namespace {

void log(const QString& text)
{
    Logger().info(LogModule::automatedMusicDownload, text);
}

// The list is taken by value, so sorting it leaves the caller's order alone.
void logIndented(QStringList lines)
{
    std::sort(lines.begin(), lines.end());
    for (const QString& line : std::as_const(lines)) {
        log(QStringLiteral("   ") + line);
    }
}

} // namespace

AutomatedMusicDownloadService::AutomatedMusicDownloadService(
    std::shared_ptr<IOrrinAssetMetadataService> metadata, std::shared_ptr<IAliasRepository> aliases,
    std::shared_ptr<ILocSitMusicRepository> musicMaps, std::shared_ptr<SRIContentUpdateInfo> updateInfo)
    : m_metadata(std::move(metadata))
    , m_aliases(std::move(aliases))
    , m_musicMaps(std::move(musicMaps))
    , m_updateInfo(std::move(updateInfo))
{
}

QCoro::Task<QStringList> AutomatedMusicDownloadService::getAllUniqueMusicAliasPCsFromAvailableLocations(
    std::shared_ptr<AssetSyncPlan> plan, bool logMusicAssets)
{
    const std::shared_ptr<const OrrinAssetQuery> query = m_metadata->query();
    QSet<QString> planned;
    QStringList plannedTexts;
    for (const auto& candidate : plan->downloadCandidates) {
        const std::optional<qint64> aliasId = candidate->alias().orrinAliasId();
        // A candidate counts as a location only if it has a catalogue id and the query gives that
        // id the local type.
        if (!aliasId.has_value() || query->getAssetTypeByAliasId(*aliasId) != AssetVariantType::local) {
            continue;
        }
        const QString& code = candidate->alias().aliasProductionCode();
        planned.insert(code);
        plannedTexts << QStringLiteral("APC:") + code + QStringLiteral(", Name:") + candidate->alias().name()
                + QStringLiteral(", PC:") + candidate->downloadLink().productionCode();
    }
    log(QStringLiteral("Local alias to install count: ") + QString::number(plannedTexts.size()));
    logIndented(plannedTexts);

    QSet<QString> deleted;
    for (const Alias& alias : plan->aliasesToDelete) {
        const QString& code = alias.aliasModel().aliasProductionCode();
        if (!code.isEmpty() && alias.aliasModel().getAssetType(false) == AssetVariantType::local) {
            deleted.insert(code);
        }
    }

    const std::vector<LocSitMusicMap> rows = co_await m_musicMaps->getAllMusicMappings();
    const std::vector<Alias> installed = co_await m_aliases->getAllAliases();
    QSet<QString> available;
    for (const Alias& alias : installed) {
        const QString& code = alias.aliasModel().aliasProductionCode();
        // The null test has to come before the type is read through the same pointer.
        if (!code.isEmpty() && alias.assetVariant() != nullptr
            && alias.assetVariant()->getAssetVariantType() == AssetVariantType::local) {
            available.insert(code);
        }
    }
    // Deletions are subtracted last, so a deleted code is out even if it is also planned. With A
    // and B installed, C planned and B to be deleted, A and C remain.
    available.unite(planned);
    available.subtract(deleted);

    QStringList codes;
    QSet<QString> musicTexts;
    for (const LocSitMusicMap& row : rows) {
        if (!available.contains(row.locationAliasProductionCode())) {
            continue;
        }
        // Several locations can share one music code, and the first row sets its place: rows with
        // M2, M1, M2 give M2, M1. That is why this is a list, while the log texts go into a set.
        if (!codes.contains(row.musicAliasProductionCode())) {
            codes << row.musicAliasProductionCode();
        }
        musicTexts.insert(QStringLiteral("MusicAliasPC:") + row.musicAliasProductionCode()
            + QStringLiteral(", Name:") + row.musicAliasName().value_or(QString()));
    }
    if (logMusicAssets) {
        log(QStringLiteral("Found unique musicPCs counts: ") + QString::number(musicTexts.size()));
        logIndented(QStringList(musicTexts.cbegin(), musicTexts.cend()));
    }
    co_return codes;
}

// Makes a candidate for each code that resolves to an active alias and is neither planned nor
// installed. With M1 unknown, M2 inactive, M3 installed and M4 none of these, only M4 is added;
// the others are logged and skipped without failing the plan.
QCoro::Task<std::shared_ptr<AssetSyncPlan>> AutomatedMusicDownloadService::createPlanFromAliasPC(
    QStringList codes, QSet<QString> plannedHashes)
{
    log(QStringLiteral("Creating music plan from ") + QString::number(codes.size())
        + QStringLiteral(" aliasPCs"));
    const std::vector<MusicAlias> installedMusic = co_await m_aliases->getAllMusicAliases();
    QSet<QString> installedCodes;
    for (const MusicAlias& alias : installedMusic) {
        installedCodes.insert(alias.aliasModel().aliasProductionCode());
    }
    const std::shared_ptr<const OrrinAssetQuery> query = m_metadata->query();

    auto musicPlan = std::make_shared<AssetSyncPlan>();
    QStringList present;
    for (const QString& code : std::as_const(codes)) {
        const std::shared_ptr<const OrrinAssetVariant> variant = query->getAssetVariantFromAliasPC(code);
        std::shared_ptr<const OrrinAlias> alias;
        if (variant != nullptr) {
            // A variant can link several aliases, so the one that carries the requested code is
            // picked. No variant and no matching alias both leave the pointer null, and the single
            // test below covers the two cases. Past that test the variant is known to exist and is
            // used without another check.
            for (const auto& [id, linked] : variant->linkedAliases()) {
                if (linked != nullptr && linked->aliasProductionCode() == code) {
                    alias = linked;
                    break;
                }
            }
        }
        if (alias == nullptr) {
            log(QStringLiteral("AliasPC '") + code + QStringLiteral("' has no variant"));
            continue;
        }
        if (alias->isInactive()) {
            log(QStringLiteral("AliasPC '") + code + QStringLiteral("' is inactive"));
            continue;
        }
        // The plan is compared by hash and the installed music by code. A package that the main
        // plan already fetches under a different alias is thus not added again.
        if (plannedHashes.contains(variant->hash()) || installedCodes.contains(code)) {
            present << code;
            continue;
        }
        const AssetVariantDownloadLink link(variant->id(), variant->productionCode(),
            QStringLiteral("https://") + variant->contentHost() + QLatin1Char('/') + variant->hash(),
            variant->hash());
        musicPlan->downloadCandidates
            << std::make_shared<DownloadCandidate>(*alias, link, DownloadReason::install, query, 0);
        log(QStringLiteral("Prepared music download: aliasPC=") + code + QStringLiteral(", hash=")
            + variant->hash());
    }
    log(QStringLiteral("Already downloaded or in main plan : "));
    logIndented(present);
    // The total covers the new candidates only, for instance 300 and 200 bytes give 500; the
    // caller adds the main plan's total. The music plan's list of deletions stays empty.
    for (const auto& candidate : std::as_const(musicPlan->downloadCandidates)) {
        musicPlan->totalBytes += candidate->size();
    }
    log(QStringLiteral("Total music plan: ") + QString::number(musicPlan->downloadCandidates.size())
        + QStringLiteral(" items, ") + QString::number(musicPlan->totalBytes) + QStringLiteral(" bytes"));
    co_return musicPlan;
}

QCoro::Task<std::shared_ptr<AssetSyncPlan>> AutomatedMusicDownloadService::createCombinedMusicPlan(
    std::shared_ptr<AssetSyncPlan> plan)
{
    writeProgress(m_updateInfo.get(), QStringLiteral("Find music assets to download ..."));
    // Collected from all candidates of the main plan, whatever their type, because the later
    // comparison looks at the package and not at the alias.
    QSet<QString> plannedHashes;
    for (const auto& candidate : plan->downloadCandidates) {
        plannedHashes.insert(candidate->downloadLink().hash());
    }
    const QStringList codes = co_await getAllUniqueMusicAliasPCsFromAvailableLocations(plan, true);
    const std::shared_ptr<AssetSyncPlan> musicPlan = co_await createPlanFromAliasPC(codes, plannedHashes);
    const qsizetype count = musicPlan->downloadCandidates.size();
    log(QStringLiteral("Music plan created: ") + QString::number(count) + QStringLiteral(" to download"));
    writeProgress(m_updateInfo.get(), QStringLiteral("   - to Download : ") + QString::number(count));
    writeProgress(m_updateInfo.get(),
        QStringLiteral("   - to Delete   : ") + QString::number(musicPlan->aliasesToDelete.size()));
    writeProgress(m_updateInfo.get(), QStringLiteral("   - to Install  : ") + QString::number(codes.size()));
    if (count == 0) {
        co_return plan;
    }
    // A new object is built because the incoming plan is shared by pointer, and appending to it
    // would change it for its other holders. The main plan's candidates stay in front: 3
    // candidates with 900 bytes and 2 music candidates with 500 give 5 with 1400.
    auto combined = std::make_shared<AssetSyncPlan>();
    combined->downloadCandidates = plan->downloadCandidates + musicPlan->downloadCandidates;
    combined->totalBytes = plan->totalBytes + musicPlan->totalBytes;
    combined->aliasesToDelete = plan->aliasesToDelete + musicPlan->aliasesToDelete;
    co_return combined;
}

QCoro::Task<QList<Alias>> AutomatedMusicDownloadService::getAssetsToDeleteFiltered(
    std::shared_ptr<AssetSyncPlan> plan)
{
    // The codes already reflect the plan's own deletions. If the only location mapped to a piece
    // of music is being deleted, that music's code is absent here and the music stays on the
    // deletion list.
    const QStringList codes = co_await getAllUniqueMusicAliasPCsFromAvailableLocations(plan);
    // Holds the aliases that stay on the deletion list, not those that stay installed.
    QList<Alias> kept;
    for (const Alias& alias : plan->aliasesToDelete) {
        const QString& code = alias.aliasModel().aliasProductionCode();
        // The type is tested as well as the code, so an alias of another type that shares a needed
        // code is still deleted. An alias without a code is never spared.
        const bool needed = !code.isEmpty() && codes.contains(code)
            && alias.aliasModel().getAssetType(false) == AssetVariantType::music;
        if (!needed) {
            kept << alias;
        }
    }
    co_return kept;
}

} // namespace sonorell
