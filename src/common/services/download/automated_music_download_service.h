#pragma once

#include "common/models/alias/alias.h"
#include "common/services/download/asset_sync_plan.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IAliasRepository;
class ILocSitMusicRepository;
class IOrrinAssetMetadataService;
class SRIContentUpdateInfo;

// Keeps the music that the music map assigns to the locations available after an update: adds
// what is missing to the plan and keeps it out of the deletions. Holds no state between calls.
class AutomatedMusicDownloadService {
public:
    static constexpr const char* kTypeName = "AutomatedMusicDownloadService";

    AutomatedMusicDownloadService(std::shared_ptr<IOrrinAssetMetadataService> metadata,
        std::shared_ptr<IAliasRepository> aliases, std::shared_ptr<ILocSitMusicRepository> musicMaps,
        std::shared_ptr<SRIContentUpdateInfo> updateInfo);

    // The plan followed by the music candidates it lacks; the plan itself when none is missing.
    QCoro::Task<std::shared_ptr<AssetSyncPlan>> createCombinedMusicPlan(std::shared_ptr<AssetSyncPlan> plan);
    // The plan's aliases to delete, less the music that an available location still needs.
    QCoro::Task<QList<Alias>> getAssetsToDeleteFiltered(std::shared_ptr<AssetSyncPlan> plan);

private:
    // The music codes the map assigns to the locations available after the plan, each once, in
    // map order.
    QCoro::Task<QStringList> getAllUniqueMusicAliasPCsFromAvailableLocations(
        std::shared_ptr<AssetSyncPlan> plan, bool logMusicAssets = false);
    QCoro::Task<std::shared_ptr<AssetSyncPlan>> createPlanFromAliasPC(
        QStringList codes, QSet<QString> plannedHashes);

    std::shared_ptr<IOrrinAssetMetadataService> m_metadata;
    std::shared_ptr<IAliasRepository> m_aliases;
    std::shared_ptr<ILocSitMusicRepository> m_musicMaps;
    // The developer progress log; none leaves it out.
    std::shared_ptr<SRIContentUpdateInfo> m_updateInfo;
};

} // namespace sonorell
