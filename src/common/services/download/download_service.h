#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/alias_model.h"
#include "common/blocs/install/install_queue.h"
#include "common/models/avdl/asset_variant_download_link.h"
#include "common/services/download/download_candidate.h"
#include "common/services/download/i_download_service.h"
#include "common/utils/life_token.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

class DownloadBloc;
class IAliasRepository;
class IDownloadFileManager;
class IHttpClient;
class ILocSitMusicRepository;
class IOrrinAssetMetadataService;
class OrrinApi;
class OrrinAssetQuery;
class SRIContentUpdateInfo;
class TransferAbort;

// What a content update has to download and delete: the packages the account owns at the back
// end against the aliases installed here.
class DownloadService final : public IDownloadService {
public:
    static constexpr const char* kTypeName = "DownloadService";

    // Packages come from a content host that may pause longer than the back end's API.
    static constexpr std::chrono::milliseconds kPackageIdleLimit { 60'000 };

    // The free space of the volume holding a folder, in megabytes; none when the platform
    // cannot tell.
    using FreeSpaceProbe = std::function<std::optional<double>(const QString& folder)>;

    DownloadService(std::shared_ptr<OrrinApi> api, std::shared_ptr<IOrrinAssetMetadataService> metadata,
        std::shared_ptr<IAliasRepository> aliases, std::shared_ptr<IDownloadFileManager> downloadFiles,
        std::shared_ptr<IHttpClient> httpClient, std::shared_ptr<ILocSitMusicRepository> musicMaps,
        std::shared_ptr<SRIContentUpdateInfo> updateInfo, FreeSpaceProbe freeSpace = platformFreeSpaceMB,
        std::chrono::milliseconds packageIdleLimit = kPackageIdleLimit);

    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> checkForChangesFiltered() override;
    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> createAssetSyncPlanResult(
        DownloadCandidates candidates, QList<Alias> aliasesToDelete) override;
    // Twice the packages, rounded up to whole megabytes, and 256 MB more must be free.
    QCoro::Task<DiskSpaceCheck> ensureEnoughSpace(qint64 bytes) override;

    QCoro::Task<DownloadResult> downloadAssetVariant(
        std::shared_ptr<DownloadCandidate> candidate, ProgressCallback onProgress) override;
    void abortTransfers() override;
    // The package already in the download folder when it is whole, or one downloaded in this run.
    QCoro::Task<std::optional<DownloadResult>> canSkipDownload(std::shared_ptr<DownloadCandidate> candidate);
    // Streams the package into "_chunk_<hash>" and checks it; gives that file's path. Raises on
    // any failure, after deleting the unfinished file. The transfer ends with `abort` (by default
    // the abort in force now).
    QCoro::Task<std::optional<QString>> downloadFile(std::shared_ptr<DownloadCandidate> candidate,
        ProgressCallback onProgress, std::shared_ptr<TransferAbort> abort = nullptr);
    // Gives the file its hash as name, replacing a file of that name; returns the new path.
    QString renameDownloadedFile(const QString& file, const DownloadCandidate& candidate);
    QCoro::Task<bool> isFileDownloaded(QString hash);
    // Forgets the downloaded hashes and empties the download folder.
    QCoro::Task<void> clearAllDownloads();

    // Downloads and installs the plan's map packages first; gives the plan without them.
    QCoro::Task<std::shared_ptr<AssetSyncPlan>> executeSRMapDownload(
        DownloadBloc& downloads, InstallQueue& installs, std::shared_ptr<AssetSyncPlan> plan);

    // The package hashes downloaded since the last change detection.
    const QStringList& downloadedHashes() const { return m_downloadedHashes; }

    static std::optional<double> platformFreeSpaceMB(const QString& folder);

    // The planning of a change detection over fetched data, without the back end or the disk.

    // The active owned aliases, the first of each alias production code, by asset variant id;
    // one without asset variant id raises.
    static QList<AliasModel> prepareOwnedAliases(const QList<AliasModel>& activeOwnedAliases);
    // By back-end variant id; aliases without variant or id first, each group in its order.
    static void sortInstalledAliases(std::vector<Alias>& installedAliases);

    struct ChangePlan {
        DownloadCandidates candidates;
        QList<Alias> aliasesToDelete;
    };
    // The candidates (map packages merged in, by priority) and the aliases to delete. Progress
    // goes to the given text when there is one.
    static ChangePlan planChanges(const QList<AliasModel>& ownedAliases,
        const QList<AssetVariantDownloadLink>& links, const std::vector<Alias>& installedAliases,
        const std::shared_ptr<const OrrinAssetQuery>& query, SRIContentUpdateInfo* progress = nullptr);

private:
    std::shared_ptr<OrrinApi> m_api;
    std::shared_ptr<IOrrinAssetMetadataService> m_metadata;
    std::shared_ptr<IAliasRepository> m_aliases;
    std::shared_ptr<IDownloadFileManager> m_downloadFiles;
    std::shared_ptr<IHttpClient> m_httpClient;
    std::shared_ptr<ILocSitMusicRepository> m_musicMaps;
    // The developer progress log; none leaves it out.
    std::shared_ptr<SRIContentUpdateInfo> m_updateInfo;
    FreeSpaceProbe m_freeSpace;
    std::chrono::milliseconds m_packageIdleLimit;
    QStringList m_downloadedHashes;
    // Carried by every package transfer started since the last abort.
    std::shared_ptr<TransferAbort> m_transfers;
    LifeToken m_life;
};

} // namespace sonorell
