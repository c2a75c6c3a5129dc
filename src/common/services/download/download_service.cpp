/*
 * Plans a content update and fetches its packages. checkForChangesFiltered() gathers the
 * catalogue, the owned aliases, the links and the installed aliases, lets planChanges() compare
 * them and wraps the outcome in a plan after a disk space check. downloadAssetVariant() serves one
 * candidate: it tries the cache, streams into a temporary file, has it verified and renames it to
 * its hash. Planning empties m_downloadedHashes and finished downloads fill it, while m_transfers
 * holds the abort that running transfers share.
 */
#include "common/services/download/download_service.h"

#include "common/constants/app_switches.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/backend_client/orrin_api.h"
#include "common/services/download/download_helper.h"
#include "common/services/download/free_disk_space_override.h"
#include "common/services/download/package_check.h"
#include "common/services/download/sr_map_candidates_finder.h"
#include "common/services/download/sr_map_downloader.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/asset_metadata/orrin_alias.h"
#include "common/services/asset_metadata/orrin_asset_variant.h"
#include "common/utils/file/disk_space.h"
#include "common/utils/http/i_http_client.h"
#include "common/utils/http/transfer_abort.h"
#include "common/utils/text_forms.h"
#include "common/utils/uri_handling/url_util.h"
#include "common/utils/util.h"
#include "core/global_data/global_data.h"
#include "utils/logger/logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace sonorell {

namespace {

constexpr qint64 kBytesPerMB = 1'048'576;

void log(const QString& text)
{
    Logger().info(LogModule::download, text);
}

QString localAndRemote(const Alias& installed, const AliasModel& owned)
{
    return QStringLiteral("\n  - Local  : ") + installed.toString() + QStringLiteral("\n  - Remote : ")
        + owned.toString();
}

// The log line of the first difference that makes an installed alias out of date, or none.
std::optional<QString> updateReason(
    const Alias& installed, const AliasModel& owned, const AssetVariantDownloadLink& link)
{
    const AliasModel& local = installed.aliasModel();
    // The first difference ends the comparison, so the log names one reason only: when both the
    // hash and the name changed, it is the asset variant.
    if (installed.assetVariantHash() != std::optional<QString>(link.hash())) {
        return QStringLiteral("Asset update due to newer/changed asset variant: ") + installed.toString();
    }
    if (local.tags() != owned.tags()) {
        return QStringLiteral("Asset update due to updated alias tags:") + localAndRemote(installed, owned);
    }
    if (local.name() != owned.name()) {
        return QStringLiteral("Asset update due to alias name changed:") + localAndRemote(installed, owned);
    }
    if (local.comment() != owned.comment()) {
        return QStringLiteral("Asset update due to alias comment changed:")
            + localAndRemote(installed, owned);
    }
    return std::nullopt;
}

DownloadCandidates findDownloadCandidates(const std::vector<Alias>& installedAliases,
    const QList<AliasModel>& ownedAliases, const QList<AssetVariantDownloadLink>& links,
    const std::shared_ptr<const OrrinAssetQuery>& query)
{
    // A later entry replaces an earlier one; the installed list is sorted so that a private
    // alias never hides the public one of its code.
    QHash<QString, const Alias*> installedByCode;
    // Codes that have a private alias installed. Empty codes stay out, since one would match each
    // owned alias that has no code either.
    QSet<QString> privatelyOverridden;
    for (const Alias& alias : installedAliases) {
        const AliasModel& model = alias.aliasModel();
        installedByCode.insert(model.aliasProductionCode(), &alias);
        if (model.aliasIsPrivate() && !model.aliasProductionCode().isEmpty()) {
            privatelyOverridden.insert(model.aliasProductionCode());
        }
    }
    // Both tables hold pointers into the caller's lists, so those lists must not change while this
    // function runs.
    QHash<qint64, const AssetVariantDownloadLink*> linksByVariantId;
    for (const AssetVariantDownloadLink& link : links) {
        linksByVariantId.insert(link.assetVariantId(), &link);
    }

    const bool preferPrivate = appSwitches().preferPrivateAssets;
    DownloadCandidates candidates;
    for (const AliasModel& owned : ownedAliases) {
        // With the switch on, the installed private alias stands in for the public one, so neither
        // an install nor an update is planned for that code.
        if (preferPrivate && privatelyOverridden.contains(owned.aliasProductionCode())) {
            log(QStringLiteral("Skipping download of privately overridden alias: ") + owned.name());
            continue;
        }
        const AssetVariantDownloadLink* link
            = owned.orrinAssetVariantId() ? linksByVariantId.value(*owned.orrinAssetVariantId()) : nullptr;
        // An owned alias without a variant id and one whose id has no link both arrive here. The
        // error is reported and not thrown, so the other aliases are still planned.
        if (link == nullptr) {
            SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(
                QStringLiteral("Got no download link for owned-remote alias. Name: ") + owned.name())));
            continue;
        }
        // An unknown code gives a null pointer, which means a first install. A known code is
        // compared field by field and yields no candidate when nothing differs.
        const Alias* installed = installedByCode.value(owned.aliasProductionCode());
        if (installed == nullptr) {
            candidates << std::make_shared<DownloadCandidate>(owned, *link, DownloadReason::install, query);
            continue;
        }
        if (const std::optional<QString> reason = updateReason(*installed, owned, *link)) {
            log(*reason);
            candidates << std::make_shared<DownloadCandidate>(owned, *link, DownloadReason::update, query);
        }
    }
    return candidates;
}

// At most one candidate per alias production code, the first met; the map packages go in all
// together or not at all.
DownloadCandidates merge(
    bool noMapUpdate, const DownloadCandidates& candidates, const DownloadCandidates& mapCandidates)
{
    QSet<QString> taken;
    DownloadCandidates result;
    const auto take = [&](const std::shared_ptr<DownloadCandidate>& candidate) {
        const QString& code = candidate->alias().aliasProductionCode();
        if (!taken.contains(code)) {
            taken.insert(code);
            result << candidate;
        }
    };
    // Codes of map packages are also taken out of the ordinary candidates, so that no single map
    // package slips through. With ordinary candidates A and M1 and map candidates M1 and M2, the
    // result is A alone; with a map update it is M1, M2, A.
    if (noMapUpdate) {
        QSet<QString> mapCodes;
        for (const auto& candidate : mapCandidates) {
            mapCodes.insert(candidate->alias().aliasProductionCode());
        }
        for (const auto& candidate : candidates) {
            if (!mapCodes.contains(candidate->alias().aliasProductionCode())) {
                take(candidate);
            }
        }
        return result;
    }
    // The map candidates go first, so theirs is the one kept when an ordinary candidate has the
    // same code.
    for (const auto& candidate : mapCandidates) {
        take(candidate);
    }
    for (const auto& candidate : candidates) {
        take(candidate);
    }
    return result;
}

QList<Alias> findAliasesToDelete(const std::vector<Alias>& installedAliases, const QSet<QString>& ownedCodes)
{
    const bool preferPrivate = appSwitches().preferPrivateAssets;
    QList<Alias> result;
    for (const Alias& alias : installedAliases) {
        const AliasModel& model = alias.aliasModel();
        const QString& code = model.aliasProductionCode();
        // Private and public aliases are judged in opposite ways. A public alias goes when its
        // code is no longer owned; a private one goes only when its code is owned and private
        // assets are not preferred. A private alias without a code is kept.
        if (model.aliasIsPrivate()) {
            if (!preferPrivate && !code.isEmpty() && ownedCodes.contains(code)) {
                log(QStringLiteral("Deleting private alias overridden by public content: ")
                    + alias.toString());
                result << alias;
            }
        } else if (!ownedCodes.contains(code)) {
            result << alias;
        }
    }
    return result;
}

} // namespace

// The first abort object is made here, so abortTransfers() has one to work on even before any
// transfer has run.
DownloadService::DownloadService(std::shared_ptr<OrrinApi> api,
    std::shared_ptr<IOrrinAssetMetadataService> metadata, std::shared_ptr<IAliasRepository> aliases,
    std::shared_ptr<IDownloadFileManager> downloadFiles, std::shared_ptr<IHttpClient> httpClient,
    std::shared_ptr<ILocSitMusicRepository> musicMaps, std::shared_ptr<SRIContentUpdateInfo> updateInfo,
    FreeSpaceProbe freeSpace, std::chrono::milliseconds packageIdleLimit)
    : m_api(std::move(api))
    , m_metadata(std::move(metadata))
    , m_aliases(std::move(aliases))
    , m_downloadFiles(std::move(downloadFiles))
    , m_httpClient(std::move(httpClient))
    , m_musicMaps(std::move(musicMaps))
    , m_updateInfo(std::move(updateInfo))
    , m_freeSpace(std::move(freeSpace))
    , m_packageIdleLimit(packageIdleLimit)
    , m_transfers(std::make_shared<TransferAbort>())
{
}

QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> DownloadService::checkForChangesFiltered()
{
    // The service can go while a request is out (the program or its screen closing): after a
    // wait it outlived, nothing of it is touched and there is no plan.
    const LifeToken::Watch life = m_life.watch();
    Logger().logFunctionEntered(Level::info);
    // A check opens a new round, in which hashes recorded by earlier downloads no longer count as
    // downloaded.
    m_downloadedHashes.clear();
    // The shared copy keeps the progress target alive across the waits, whatever becomes of this
    // object.
    const std::shared_ptr<SRIContentUpdateInfo> info = m_updateInfo;

    writeProgress(info.get(), QStringLiteral("Fetching Orrin asset data ..."));
    co_await m_metadata->updateData();
    if (life.gone()) {
        co_return std::shared_ptr<const AssetSyncPlanResult>();
    }
    // Read after updateData() so that it reflects the refreshed catalogue. The same query goes
    // into each candidate planned below, which keeps the whole plan on one state of the catalogue.
    const std::shared_ptr<const OrrinAssetQuery> query = m_metadata->query();
    writeProgress(
        info.get(), QStringLiteral("   - Aliases  : ") + QString::number(query->aliasesById().size()));
    writeProgress(
        info.get(), QStringLiteral("   - Variants : ") + QString::number(query->assetVariantsById().size()));

    const GlobalDataUser& user = GlobalData::instance().user;
    writeProgress(info.get(), QStringLiteral("Fetching Orrin user assigned data ..."));
    writeProgress(info.get(), QStringLiteral("   U: ") + user.userName);
    writeProgress(info.get(), QStringLiteral("   E: ") + user.email);

    const QList<AliasModel> allOwned = co_await m_api->getOwnedAliases();
    if (life.gone()) {
        co_return std::shared_ptr<const AssetSyncPlanResult>();
    }
    QList<AliasModel> activeOwned;
    QList<AliasModel> inactiveOwned;
    // Inactive aliases are logged and then left out of the owned list. An installed public alias
    // with such a code is therefore planned for deletion, unless an active alias shares the code.
    for (const AliasModel& alias : allOwned) {
        (alias.isInactive() ? inactiveOwned : activeOwned) << alias;
    }
    log(QStringLiteral("Inactive aliases: ")
        + formatList(inactiveOwned, [](const AliasModel& alias) { return alias.toString(); }));

    const QList<AssetVariantDownloadLink> links = co_await m_api->getAvailableAssetVariantDownloadLinks();
    if (life.gone()) {
        co_return std::shared_ptr<const AssetSyncPlanResult>();
    }
    writeProgress(info.get(), QStringLiteral("   - Aliases  : ") + QString::number(activeOwned.size()));
    writeProgress(info.get(), QStringLiteral("   - DlLinks  : ") + QString::number(links.size()));
    const QList<AliasModel> owned = prepareOwnedAliases(activeOwned);

    std::vector<Alias> installed = co_await m_aliases->getAllAliases();
    if (life.gone()) {
        co_return std::shared_ptr<const AssetSyncPlanResult>();
    }
    writeProgress(info.get(), QStringLiteral("Local aliases : ") + QString::number(installed.size()));
    // Has to come before planning, because findDownloadCandidates() lets the later entry win when
    // two installed aliases share a code.
    sortInstalledAliases(installed);

    DownloadHelper::logDownloadData(owned, links, installed);
    ChangePlan plan = planChanges(owned, links, installed, query, info.get());

    // Both lists are moved out of the change plan here, so it must not be read afterwards.
    auto planned = createAssetSyncPlanResult(std::move(plan.candidates), std::move(plan.aliasesToDelete));
    std::shared_ptr<const AssetSyncPlanResult> result = co_await std::move(planned);
    Logger().logFunctionLeaving(Level::info);
    co_return result;
}

QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> DownloadService::createAssetSyncPlanResult(
    DownloadCandidates candidates, QList<Alias> aliasesToDelete)
{
    const qint64 total = DownloadHelper::collectDownloadPackageSizes(candidates);
    const DiskSpaceCheck space = co_await ensureEnoughSpace(total);
    auto result = std::make_shared<AssetSyncPlanResult>();
    result->diskSpaceInfo = space.diskSpace;
    // Without enough space the result carries the disk figures and the state, but no plan is set,
    // and the deletions are withheld as well. Callers have to look at the state before they use
    // the plan.
    if (!space.ok) {
        Logger().warning(LogModule::download,
            QStringLiteral("Insufficient disk space: required ") + QString::number(space.diskSpace.requiredMB)
                + QStringLiteral(" MB, available ") + QString::number(space.diskSpace.availableMB)
                + QStringLiteral(" MB"));
        result->state = AssetSyncResultState::failedInsufficientSpace;
        co_return result;
    }
    DownloadHelper::logCalculatedChangeResults(candidates, total, aliasesToDelete);
    result->state = AssetSyncResultState::success;
    result->plan = std::make_shared<AssetSyncPlan>();
    result->plan->downloadCandidates = std::move(candidates);
    result->plan->totalBytes = total;
    result->plan->aliasesToDelete = std::move(aliasesToDelete);
    co_return result;
}

QCoro::Task<DiskSpaceCheck> DownloadService::ensureEnoughSpace(qint64 bytes)
{
    // An update that only deletes needs no space, so it passes on a full disk and the probe is not
    // even asked.
    if (bytes < 1) {
        const DiskSpaceCheck nothingNeeded { true, { 0, 0 } };
        co_return nothingNeeded;
    }
    // Rounds the bytes up to whole megabytes, doubles them and adds a fixed 256. For 1,500,000
    // bytes the rounding gives 2, so 2 * 2 + 256 = 260 MB are required; a single byte already
    // requires 258.
    const qint64 required = 2 * ((bytes + kBytesPerMB - 1) / kBytesPerMB) + 256;
    // Stays 0 when there is neither an override nor an answer from the probe, so unknown free
    // space counts as too little. An override takes precedence, and the probe is then skipped.
    qint64 available = 0;
    if (const std::optional<qint64>& override = freeDiskSpaceOverrideMB()) {
        available = *override;
    } else if (const std::optional<double> free = m_freeSpace(m_downloadFiles->rootPath())) {
        // Rounded down, while the requirement is rounded up. With 260 MB required, 260.9 MB free
        // count as 260 and fail, because the comparison below is strict.
        available = static_cast<qint64>(std::floor(*free));
    }
    const DiskSpaceCheck check { available > required, { required, available } };
    co_return check;
}

std::optional<double> DownloadService::platformFreeSpaceMB(const QString& folder)
{
    // A failed query stays none, which keeps it apart from a disk that really has 0 bytes left.
    const std::optional<qint64> bytes = availableDiskBytes(folder);
    if (!bytes) {
        return std::nullopt;
    }
    // Dividing as double keeps fractions of a megabyte: 1,572,864 bytes give 1.5.
    return static_cast<double>(*bytes) / static_cast<double>(kBytesPerMB);
}

QList<AliasModel> DownloadService::prepareOwnedAliases(const QList<AliasModel>& activeOwnedAliases)
{
    QSet<QString> seen;
    QList<AliasModel> result;
    for (const AliasModel& alias : activeOwnedAliases) {
        // The first alias of a code is kept. A later one is dropped before its variant id is
        // looked at, so a duplicate without an id does not throw.
        if (seen.contains(alias.aliasProductionCode())) {
            continue;
        }
        seen.insert(alias.aliasProductionCode());
        // One such alias ends the whole check with an exception. The sort below dereferences the
        // ids and relies on each of them being present.
        if (!alias.orrinAssetVariantId()) {
            throw SRException(QStringLiteral("Owned alias without asset variant id: ") + alias.toString());
        }
        result << alias;
    }
    std::stable_sort(result.begin(), result.end(), [](const AliasModel& a, const AliasModel& b) {
        return *a.orrinAssetVariantId() < *b.orrinAssetVariantId();
    });
    return result;
}

void DownloadService::sortInstalledAliases(std::vector<Alias>& installedAliases)
{
    // An alias without a variant and one whose variant has no id both count as none and move to
    // the front: ids 7, none, 3 become none, 3, 7. When installed aliases share a code, the one
    // with the highest id thus comes last and is the one compared with the owned alias.
    const auto variantId = [](const Alias& alias) -> std::optional<qint64> {
        return alias.assetVariant() ? alias.assetVariant()->orrinAssetVariantId() : std::nullopt;
    };
    // std::optional orders "none" before every id: a strict weak order, unlike treating an
    // alias without id as equal to every other.
    std::stable_sort(installedAliases.begin(), installedAliases.end(),
        [&](const Alias& a, const Alias& b) { return variantId(a) < variantId(b); });
}

DownloadService::ChangePlan DownloadService::planChanges(const QList<AliasModel>& ownedAliases,
    const QList<AssetVariantDownloadLink>& links, const std::vector<Alias>& installedAliases,
    const std::shared_ptr<const OrrinAssetQuery>& query, SRIContentUpdateInfo* info)
{
    // Built from the owned aliases and not from the candidates. An owned alias that was skipped
    // for lack of a link therefore still protects its installed counterpart from deletion.
    QSet<QString> ownedCodes;
    for (const AliasModel& alias : ownedAliases) {
        ownedCodes.insert(alias.aliasProductionCode());
    }

    writeProgress(info, QStringLiteral("Determining download candidates ..."));
    const DownloadCandidates candidates
        = findDownloadCandidates(installedAliases, ownedAliases, links, query);
    writeProgress(info, QStringLiteral("   - To Download : ") + QString::number(candidates.size()));

    SRMapCandidatesFinder finder(query, false);
    // Must run before candidates() and isSRMapToUpdate() are read, as both report on this search.
    finder.findCandidates(links, installedAliases, ownedAliases);
    writeProgress(info, QStringLiteral("   - SRMmaps     : ") + QString::number(finder.candidates().size()));

    ChangePlan plan;
    // The sort is stable, so among equal priorities the merge order lasts and map packages stay
    // ahead of the others. Candidates from findDownloadCandidates() carry the default priority of
    // 0.
    plan.candidates = DownloadCandidate::sortByPriority(
        merge(!finder.isSRMapToUpdate(), candidates, finder.candidates()));
    plan.aliasesToDelete = findAliasesToDelete(installedAliases, ownedCodes);
    return plan;
}

QCoro::Task<DownloadResult> DownloadService::downloadAssetVariant(
    std::shared_ptr<DownloadCandidate> candidate, ProgressCallback onProgress)
{
    const QString linkText = candidate->downloadLink().toString();
    // The abort in force at the start: one that comes while the cached copy is checked ends the
    // transfer that follows, too.
    const std::shared_ptr<TransferAbort> abort = m_transfers;
    // Set while a temporary file exists that this method would have to remove on failure; emptied
    // once the rename has succeeded.
    std::optional<QString> obtained;
    QString failure;
    try {
        // Before the hash names any file, also the one looked for in the cache.
        PackageCheck::requireSafeHash(candidate->downloadLink().hash());
        std::optional<DownloadResult> reused = co_await canSkipDownload(candidate);
        if (reused) {
            co_return *reused;
        }
        auto transfer = downloadFile(candidate, std::move(onProgress), abort);
        obtained = co_await std::move(transfer);
        if (!obtained) {
            co_return DownloadResult {};
        }
        const QString path = renameDownloadedFile(*obtained, *candidate);
        obtained.reset();
        log(QStringLiteral("downloaded: ") + linkText + QStringLiteral(" to file:") + path);
        m_downloadedHashes << candidate->downloadLink().hash();
        co_return DownloadResult { path };
    } catch (...) {
        // Exceptions from the cache check, the transfer or the rename stop here. The caller gets a
        // result without a path, and the cause is found only in the log.
        failure = errorText(std::current_exception());
    }
    Logger().error(LogModule::download,
        QStringLiteral("Download failed: ") + linkText + QStringLiteral(" exception:") + failure);
    // Still set only when the rename failed, since downloadFile() removes its own file before it
    // throws.
    if (obtained && QFile::exists(*obtained)) {
        QFile::remove(*obtained);
    }
    co_return DownloadResult {};
}

void DownloadService::abortTransfers()
{
    // The transfers that end here may start no new one under the same abort.
    const std::shared_ptr<TransferAbort> running
        = std::exchange(m_transfers, std::make_shared<TransferAbort>());
    // Each transfer took its own pointer to the abort when it began, so this reaches the running
    // ones although m_transfers already holds the successor.
    running->abort();
}

QCoro::Task<std::optional<DownloadResult>> DownloadService::canSkipDownload(
    std::shared_ptr<DownloadCandidate> candidate)
{
    const QString hash = candidate->downloadLink().hash();
    PackageCheck::requireSafeHash(hash);
    const QString path = co_await m_downloadFiles->getFile(hash);
    const QFileInfo cached(path);
    if (cached.isFile()) {
        // Only an exact match with the catalogue size counts. This comes before the digest, so a
        // file of the wrong size is never read through.
        if (cached.size() != candidate->size()) {
            const auto variant = candidate->orrinAlias()->assetVariant();
            Logger().warning(LogModule::download,
                QStringLiteral("Local asset zip-package has different size than ORRIN one.\n - Orrin: ")
                    + (variant ? variant->toString() : QStringLiteral("null"))
                    + QStringLiteral("\n - Size of local package: ") + QString::number(cached.size()));
            co_return std::nullopt;
        }
        // The content is checked only for hashes that isDigest() accepts; for the others the
        // matching size alone decides.
        if (PackageCheck::isDigest(hash)) {
            const QByteArray digest = co_await PackageCheck::sha256OfFile(path);
            try {
                PackageCheck::verify(*candidate, cached.size(), digest);
            } catch (const SRException&) {
                // Logged by the check; fetched again and replaced at the rename.
                co_return std::nullopt;
            }
        }
        log(QStringLiteral("Asset zip-package already exists in cache: ")
            + candidate->downloadLink().toString());
        co_return DownloadResult { path };
    }
    if (m_downloadedHashes.contains(hash)) {
        log(QStringLiteral("Already downloaded/download in progress: ") + candidate->alias().toString());
        co_return DownloadResult { QDir(m_downloadFiles->rootPath()).filePath(hash) };
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> DownloadService::downloadFile(
    std::shared_ptr<DownloadCandidate> candidate, ProgressCallback onProgress,
    std::shared_ptr<TransferAbort> abort)
{
    // Refers into the candidate, which stays alive across the waits because the coroutine holds
    // its own shared pointer to it.
    const AssetVariantDownloadLink& link = candidate->downloadLink();
    // Checked here again because this method builds a file name from the hash and does not rely on
    // its caller.
    PackageCheck::requireSafeHash(link.hash());
    PlainHttpRequest request;
    // Strict parsing leaves a malformed link invalid, where the tolerant mode would try to repair
    // it.
    request.url = QUrl(link.link(), QUrl::StrictMode);
    // Comes before the file is created, so a refused link leaves nothing on disk.
    if (!UrlUtil::isTransportAllowed(request.url)) {
        throw SRException(QStringLiteral("Package link is no https address: ") + link.link());
    }
    request.redirectsMayLeaveOrigin = true;
    request.maxRedirects = 5;
    request.idleLimit = m_packageIdleLimit;
    // A call without an abort of its own joins the one in force now, so abortTransfers() can reach
    // it too.
    request.abort = abort ? std::move(abort) : m_transfers;

    const qint64 expected = candidate->size();
    // The prefix keeps an unfinished transfer from being found under the plain hash, the name that
    // canSkipDownload() and isFileDownloaded() look for.
    const QString path = co_await m_downloadFiles->createFile(QStringLiteral("_chunk_") + link.hash());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw SRException(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // Used for the progress fraction only, while the limit on the bytes accepted is always the
    // catalogue size. A positive declared length replaces it, and a missing or zero one leaves the
    // catalogue size in place.
    qint64 total = expected;
    qint64 received = 0;
    const IHttpClient::HeadSink onHead = [&total, expected](const HttpResponseHead& head) {
        // Throwing from the head callback refuses an error page before its body could be written
        // as a package.
        if (head.statusCode < 200 || head.statusCode > 299) {
            throw SRException(QStringLiteral("Package answer has HTTP status %1").arg(head.statusCode));
        }
        if (head.contentLength && *head.contentLength > expected) {
            throw SRException(QStringLiteral("Package declares %1 bytes, more than %2")
                                  .arg(*head.contentLength)
                                  .arg(expected));
        }
        if (head.contentLength && *head.contentLength > 0) {
            total = *head.contentLength;
        }
    };
    const IHttpClient::ChunkSink onChunk = [&](const QByteArray& chunk) {
        // Counted before writing, so bytes beyond the catalogue size do not reach the file. With
        // 1000 expected, chunks of 600 and 500 add up to 1100 and the second one throws. A
        // candidate without a variant has size 0, so its first non-empty chunk already fails.
        received += chunk.size();
        if (received > expected) {
            throw SRException(QStringLiteral("Package sends more than %1 bytes").arg(expected));
        }
        // The cap is needed when more arrives than was declared: 600 bytes received with 500
        // declared would give 1.2 and are reported as 1.0. A total of 0 would mean dividing by
        // zero, so it counts as complete.
        if (onProgress) {
            onProgress(
                total > 0 ? std::min(1.0, static_cast<double>(received) / static_cast<double>(total)) : 1.0);
        }
        if (file.write(chunk) != chunk.size()) {
            throw SRException(
                QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
        }
        // Fed in order of arrival, which saves reading the finished file a second time.
        digest.addData(chunk);
    };
    try {
        // The sinks refer to locals of this coroutine, so it has to await the end of the stream
        // before it leaves.
        auto streamed = m_httpClient->stream(request, onHead, onChunk);
        co_await std::move(streamed);
        // QFile buffers its writes, so a full disk may show only here although each write()
        // reported success.
        if (!file.flush()) {
            throw SRException(
                QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
        }
        file.close();
        // The path is returned only after this check, so downloadAssetVariant() never renames a
        // file that failed it.
        PackageCheck::verify(*candidate, received, digest.result().toHex());
    } catch (...) {
        // Closed before the removal, because some platforms refuse to delete an open file.
        file.close();
        // Nothing half-written may be taken for a package later.
        QFile::remove(path);
        throw;
    }
    co_return path;
}

QString DownloadService::renameDownloadedFile(const QString& file, const DownloadCandidate& candidate)
{
    const QString hash = candidate.downloadLink().hash();
    PackageCheck::requireSafeHash(hash);
    // The target lies in the folder of the temporary file, since a rename cannot move a file to
    // another file system.
    const QString target = QFileInfo(file).absolutePath() + QLatin1Char('/') + hash;
    std::error_code error;
    // Replaces an older package of that name in one step.
    std::filesystem::rename(file.toStdString(), target.toStdString(), error);
    // With an error code passed in, rename() does not throw, so a failure would go unnoticed
    // without this test.
    if (error) {
        throw SRException(QStringLiteral("Cannot rename ") + file + QStringLiteral(": ")
            + QString::fromStdString(error.message()));
    }
    return target;
}

QCoro::Task<bool> DownloadService::isFileDownloaded(QString hash)
{
    // A hash that fails the check gets a plain false before it can name a file.
    if (!PackageCheck::isSafeHash(hash)) {
        co_return false;
    }
    const bool exists = co_await m_downloadFiles->existsFile(hash);
    co_return exists;
}

QCoro::Task<void> DownloadService::clearAllDownloads()
{
    // The recorded hashes go together with the files; otherwise canSkipDownload() would still
    // answer for packages deleted here.
    m_downloadedHashes.clear();
    const QDir root(m_downloadFiles->rootPath());
    // A missing folder is created, so the root is there for later downloads even when nothing had
    // to be deleted.
    if (!root.exists()) {
        QDir().mkpath(root.path());
        co_return;
    }
    // Listed in full before the first deletion, so removing entries does not disturb the loop.
    // Hidden and system entries are asked for explicitly because QDir leaves them out by default.
    const QStringList entries
        = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        co_await m_downloadFiles->deletePath(entry, true);
    }
}

// The coroutine keeps only references to the first two arguments, so both must outlive the task.
// The caller goes on with the plan that is returned, as its own pointer is handed over to the
// downloader.
QCoro::Task<std::shared_ptr<AssetSyncPlan>> DownloadService::executeSRMapDownload(
    DownloadBloc& downloads, InstallQueue& installs, std::shared_ptr<AssetSyncPlan> plan)
{
    SRMapDownloader downloader(m_musicMaps);
    std::shared_ptr<AssetSyncPlan> rest = co_await downloader.download(downloads, installs, std::move(plan));
    co_return rest;
}

} // namespace sonorell
