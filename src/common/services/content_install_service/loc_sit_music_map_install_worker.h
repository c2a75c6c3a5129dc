#pragma once

#include "common/models/locsit_music_map/locsit_music_map_factory.h"
#include "common/models/alias/alias.h"
#include "common/models/locsit_music_map/locsit_music_map_merger.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"
#include "common/services/content_install_service/map_run_entries.h"
#include "common/services/content_install_service/i_finalizable_install_worker.h"
#include "common/services/content_install_service/install_worker_mixin.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sonorell {

class IAliasDataProvider;
class IAliasService;
class ILocSitMusicMapAssetDataProvider;
class ILocSitMusicMapDataProvider;
class PrivateSRMapReader;

// Installs the map packages of a download run: each package's rows are only collected, and once
// the run is over the whole music-map table is rebuilt from them and the stored private maps.
class LocSitMusicMapInstallWorker final : public IFinalizableInstallWorker, private InstallWorkerMixin {
public:
    static constexpr const char* kTypeName = "LocSitMusicMapInstallWorker";

    LocSitMusicMapInstallWorker(std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<ILocSitMusicMapAssetDataProvider> mapAssetDataProvider,
        std::shared_ptr<ILocSitMusicMapDataProvider> musicMapDataProvider,
        std::shared_ptr<IAliasDataProvider> aliasDataProvider,
        std::shared_ptr<PrivateSRMapReader> privateReader);

    // Writes nothing: the rows wait for finalizeInstall, and the map's variant carries the dirty
    // mark until then.
    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;
    // Replaces the table by the merge of this run's rows and the private maps' rows, and gives the
    // run's marked map aliases their installed variants, in one write; when that fails, the public
    // maps are marked for a rebuild at the next content update before the error propagates.
    QCoro::Task<void> finalizeInstall() override;

private:
    QCoro::Task<std::optional<QString>> resolveAliasProductionCode(std::int64_t aliasId);
    // The stored map aliases that carry the dirty mark and whose variant this run installed, with
    // that variant.
    QCoro::Task<std::vector<Alias>> installedRunAliases();

    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<ILocSitMusicMapAssetDataProvider> m_mapAssetDataProvider;
    std::shared_ptr<ILocSitMusicMapDataProvider> m_musicMapDataProvider;
    std::shared_ptr<IAliasDataProvider> m_aliasDataProvider;
    std::shared_ptr<PrivateSRMapReader> m_privateReader;
    LocSitMusicMapFactory m_factory;
    LocSitMusicMapMerger m_merger;
    // Package name to its rows, in the order the packages first came in this run.
    MapRunEntries m_runEntries;
    // The variants this run accepted by back-end variant id, the last one of a variant kept.
    std::map<qint64, LocSitMusicMapAsset> m_runAssets;
};

} // namespace sonorell
