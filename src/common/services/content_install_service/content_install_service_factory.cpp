/*
 * Wires the content install service in two variants from objects held by the app scope. Both
 * create methods take the same path: a local Collaborators fetches the shared dependencies, the
 * method fills the Workers slots by content kind, and service() adds the config and universe
 * workers before building the result. The variants differ in what they give the workers: health
 * check types for downloads, a private install guard for imports. The factory has no fields, so
 * nothing carries over between calls except what the scope itself hands out.
 */
#include "common/services/content_install_service/content_install_service_factory.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_data_provider.h"
#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/data_providers/preset_data/i_preset_data_data_provider.h"
#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/data_providers/universe/i_universe_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/alias_install_worker.h"
#include "common/services/content_install_service/do_nothing_install_worker.h"
#include "common/services/content_install_service/global_install_worker.h"
#include "common/services/content_install_service/import_global_install_worker.h"
#include "common/services/content_install_service/import_loc_sit_music_map_install_worker.h"
#include "common/services/content_install_service/import_local_install_worker.h"
#include "common/services/content_install_service/import_music_install_worker.h"
#include "common/services/content_install_service/import_preset_install_worker.h"
#include "common/services/content_install_service/import_skin_install_worker.h"
#include "common/services/content_install_service/import_sound_install_worker.h"
#include "common/services/content_install_service/loc_sit_music_map_install_worker.h"
#include "common/services/content_install_service/local_install_worker.h"
#include "common/services/content_install_service/music_install_worker.h"
#include "common/services/content_install_service/preset_install_worker.h"
#include "common/services/content_install_service/private_install_guard.h"
#include "common/services/content_install_service/private_sr_map_reader.h"
#include "common/services/content_install_service/skin_install_worker.h"
#include "common/services/content_install_service/sound_install_worker.h"
#include "common/services/content_install_service/sr_config_install_worker.h"
#include "common/services/content_install_service/universe_install_worker.h"

namespace sonorell {

namespace {

// What both configurations read from the scope.
struct Collaborators {
    // Fetches everything up front, before a worker exists, so a dependency that cannot be supplied
    // stops the call here and no half-wired service is returned. Both variants use each of these
    // members, either directly or through service() and privateMapReader().
    explicit Collaborators(const AppScope& scope)
        : aliasService(scope.get<IAliasService>())
        , aliasRepository(scope.get<IAliasRepository>())
        , aliasData(scope.get<IAliasDataProvider>())
        , assetFiles(scope.get<IAssetFileManager>())
        , globals(scope.get<IGlobalAssetDataProvider>())
        , music(scope.get<IMusicAssetDataProvider>())
        , locals(scope.get<ILocalAssetDataProvider>())
        , sounds(scope.get<ISoundAssetDataProvider>())
        , skins(scope.get<ISkinAssetDataProvider>())
        , presets(scope.get<IPresetDataDataProvider>())
        , configurations(scope.get<IConfigurationDataProvider>())
        , universes(scope.get<IUniverseDataProvider>())
        , mapAssets(scope.get<ILocSitMusicMapAssetDataProvider>())
        , musicMap(scope.get<ILocSitMusicMapDataProvider>())
    {
    }

    // Each map worker reads the private maps through a reader of its own.
    std::shared_ptr<PrivateSRMapReader> privateMapReader() const
    {
        // Makes a new reader per call but passes it the same repository, file manager and alias
        // service that the other workers get, so it works on the same objects they do.
        return std::make_shared<PrivateSRMapReader>(aliasRepository, assetFiles, aliasService);
    }

    // The workers both configurations share by type, and the extractor.
    std::unique_ptr<ContentInstallService> service(ContentInstallService::Workers workers) const
    {
        // These two slots are assigned here for both variants, so a caller that filled config or
        // universe itself would lose its worker. The create methods fill the other slots before
        // they call.
        workers.config = std::make_shared<SRConfigInstallWorker>(aliasService, configurations);
        workers.universe
            = std::make_shared<UniverseInstallWorker>(aliasService, aliasRepository, assetFiles, universes);
        // The workers were taken by value and are moved on, so this has to stay the last use of
        // them. The presets provider goes to the service as well as to the preset worker, and both
        // hold the same object.
        return std::make_unique<ContentInstallService>(
            std::make_shared<const FileExtractor>(), presets, std::move(workers));
    }

    // Members are initialised in the order declared here, whatever order the constructor lists
    // them in, so keep the two lists alike when adding one. The struct lives no longer than the
    // create call; workers stay usable afterwards because they are handed shared pointers, not
    // references into it.
    std::shared_ptr<IAliasService> aliasService;
    std::shared_ptr<IAliasRepository> aliasRepository;
    std::shared_ptr<IAliasDataProvider> aliasData;
    std::shared_ptr<IAssetFileManager> assetFiles;
    std::shared_ptr<IGlobalAssetDataProvider> globals;
    std::shared_ptr<IMusicAssetDataProvider> music;
    std::shared_ptr<ILocalAssetDataProvider> locals;
    std::shared_ptr<ISoundAssetDataProvider> sounds;
    std::shared_ptr<ISkinAssetDataProvider> skins;
    std::shared_ptr<IPresetDataDataProvider> presets;
    std::shared_ptr<IConfigurationDataProvider> configurations;
    std::shared_ptr<IUniverseDataProvider> universes;
    std::shared_ptr<ILocSitMusicMapAssetDataProvider> mapAssets;
    std::shared_ptr<ILocSitMusicMapDataProvider> musicMap;
};

} // namespace

// Builds the variant whose asset and preset workers judge packages by health checks. The music map
// worker gets no check types, and neither do the config and universe workers that service() adds.
std::unique_ptr<ContentInstallService> ContentInstallServiceFactory::createDownloadContentInstallService(
    const AppScope& scope) const
{
    const Collaborators c(scope);
    // Read once and given to six workers, so the playable kinds, skins and presets are judged by
    // the same list.
    const QList<SRIHealthCheckType> checks = InstallWorkerMixin::downloadCheckTypes();
    ContentInstallService::Workers workers;
    workers.global = std::make_shared<GlobalInstallWorker>(checks, c.aliasService, c.assetFiles, c.globals);
    workers.music = std::make_shared<MusicInstallWorker>(checks, c.aliasService, c.assetFiles, c.music);
    workers.local = std::make_shared<LocalInstallWorker>(checks, c.aliasService, c.assetFiles, c.locals);
    workers.sound = std::make_shared<SoundInstallWorker>(checks, c.aliasService, c.assetFiles, c.sounds);
    workers.skin = std::make_shared<SkinInstallWorker>(checks, c.aliasService, c.assetFiles, c.skins);
    workers.preset
        = std::make_shared<PresetInstallWorker>(checks, c.aliasService, c.aliasRepository, c.presets);
    workers.musicMap = std::make_shared<LocSitMusicMapInstallWorker>(
        c.aliasService, c.mapAssets, c.musicMap, c.aliasData, c.privateMapReader());
    // Fills the slot with a worker that reports installed without looking at its arguments, where
    // the import variant puts its alias worker.
    workers.alwaysRun = std::make_shared<DoNothingInstallWorker>();
    return c.service(std::move(workers));
}

// Builds the variant for the install folder. Unlike the download variant it passes no check types,
// and its asset and map workers receive the guard instead.
std::unique_ptr<ContentInstallService> ContentInstallServiceFactory::createImportContentInstallService(
    const AppScope& scope) const
{
    const Collaborators c(scope);
    // Fetched here and not in Collaborators because the download variant has no use for it. The
    // guard and the alias worker below share this one object.
    const auto localInstallFiles = scope.get<ILocalInstallFileManager>();
    // One guard serves the five asset workers and the music map worker, so a private package of
    // any of these kinds passes through the same object before its files are stored.
    const auto guard
        = std::make_shared<PrivateInstallGuard>(c.aliasRepository, c.aliasService, localInstallFiles);
    ContentInstallService::Workers workers;
    workers.global = std::make_shared<ImportGlobalInstallWorker>(c.assetFiles, c.globals, guard);
    workers.music = std::make_shared<ImportMusicInstallWorker>(c.assetFiles, c.music, guard);
    workers.local = std::make_shared<ImportLocalInstallWorker>(c.assetFiles, c.locals, guard);
    workers.sound = std::make_shared<ImportSoundInstallWorker>(c.assetFiles, c.sounds, guard);
    workers.skin = std::make_shared<ImportSkinInstallWorker>(c.assetFiles, c.skins, guard);
    // The preset worker needs neither guard nor file manager: it writes a preset record and stores
    // no package files.
    workers.preset = std::make_shared<ImportPresetInstallWorker>(c.presets);
    workers.musicMap = std::make_shared<ImportLocSitMusicMapInstallWorker>(
        c.musicMap, c.mapAssets, c.aliasData, c.assetFiles, guard, c.privateMapReader());
    // Aliases get their own worker in this variant, built on the same repository, service and
    // local file manager as the guard.
    workers.alwaysRun
        = std::make_shared<AliasInstallWorker>(c.aliasRepository, c.aliasService, localInstallFiles);
    return c.service(std::move(workers));
}

} // namespace sonorell
