#pragma once

#include "common/models/locsit_music_map/locsit_music_map_factory.h"
#include "common/models/locsit_music_map/locsit_music_map_merger.h"
#include "common/services/content_install_service/map_run_entries.h"
#include "common/services/content_install_service/i_finalizable_install_worker.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace sonorell {

class IAliasDataProvider;
class IAssetFileManager;
class ILocSitMusicMapAssetDataProvider;
class ILocSitMusicMapDataProvider;
class PrivateInstallGuard;
class PrivateSRMapReader;

// Installs private music maps from the install folder: each package's CSV files are stored below
// "private/<production code>" and its rows kept for the end of the run, when they replace the
// rows of the pairs they cover (only while private assets are preferred).
class ImportLocSitMusicMapInstallWorker final : public IFinalizableInstallWorker {
public:
    static constexpr const char* kTypeName = "ImportLocSitMusicMapInstallWorker";

    ImportLocSitMusicMapInstallWorker(std::shared_ptr<ILocSitMusicMapDataProvider> musicMapDataProvider,
        std::shared_ptr<ILocSitMusicMapAssetDataProvider> mapAssetDataProvider,
        std::shared_ptr<IAliasDataProvider> aliasDataProvider, std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<PrivateInstallGuard> guard, std::shared_ptr<PrivateSRMapReader> privateReader);

    // Everything that can refuse the package (documents, collision, CSV files, the production code
    // as folder name) is judged before the aliases it takes over are deleted.
    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;
    // Replaces the rows of the pairs this run's maps cover by the merge of every private map's rows
    // in one write, and marks the public maps for a rebuild.
    QCoro::Task<void> finalizeInstall() override;

private:
    std::shared_ptr<ILocSitMusicMapDataProvider> m_musicMapDataProvider;
    std::shared_ptr<ILocSitMusicMapAssetDataProvider> m_mapAssetDataProvider;
    std::shared_ptr<IAliasDataProvider> m_aliasDataProvider;
    std::shared_ptr<IAssetFileManager> m_fileManager;
    std::shared_ptr<PrivateInstallGuard> m_guard;
    std::shared_ptr<PrivateSRMapReader> m_privateReader;
    LocSitMusicMapFactory m_factory;
    LocSitMusicMapMerger m_merger;
    // Production code to its rows, in the order the maps first came in this run.
    MapRunEntries m_runEntries;
};

} // namespace sonorell
