/*
 * Lists how the application-wide objects are made and wires them together by type. `build` puts a
 * chain of rows below the scope it is given, `addRows` registers the factories, and
 * `makeEagerRows` then looks up the objects wanted at once, which in turn makes what they depend
 * on. Data flows from file managers and the database through data providers to repositories, and
 * from there to the services. Factories find their parts in the scope passed to them or in the
 * process-wide ServiceLocator, and the asset metadata service is also registered back into that
 * locator.
 */
#include "app/root_multi_repository_provider.h"

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/data_providers/device_info/device_info_provider_factory.h"
#include "common/data_providers/file_manager/file_manager_factory.h"
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/data_providers/locsit_music_map/locsit_music_map_asset_data_provider.h"
#include "common/data_providers/music_asset/db_music_asset_data_provider.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/data_providers/user/db_user_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/models/alias/alias_factory.h"
#include "common/models/user/user_factory.h"
#include "common/persistence/db.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/sound_asset_metadata_repository.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/repositories/skin/skin_metadata_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/repositories/user/user_repository.h"
#include "common/services/alias/alias_service.h"
#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"
#include "common/services/asset_integrity/sr_asset_integrity_service.h"
#include "common/services/asset_metadata/orrin_asset_metadata_service.h"
#include "common/services/backend_client/content_type_interceptor.h"
#include "common/services/banner/sr_app_util_service.h"
#include "common/services/backend_client/device_interceptor.h"
#include "common/services/backend_client/http_error_interceptor.h"
#include "common/services/backend_client/http_remote_client.h"
#include "common/services/backend_client/keycloak_authenticator.h"
#include "common/services/backend_client/orrin_api.h"
#include "common/services/backend_client/token_interceptor.h"
#include "common/services/content_install_service/content_install_service_factory.h"
#include "common/services/download/automated_music_download_service.h"
#include "common/services/download/download_manager.h"
#include "common/services/download/download_service.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/environment/i_environment_read_service.h"
#include "common/services/local_service/local_service.h"
#include "common/services/playback_factory/locals_playback_factory.h"
#include "common/services/preset/preset_service.h"
#include "common/services/recover/recover_service.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/services/srmap/sr_map_update_service.h"
#include "common/services/universe/universe_service.h"
#include "common/utils/http/qt_http_client.h"
#include "utils/instance_cache/scope_rows.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/service_locator/service_locator.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <vector>

namespace sonorell {

namespace {

// The locator is asked when a file manager row is made, not while rows are registered, so the
// factory need only be in place by then.
std::shared_ptr<FileManagerFactory> fileManagers()
{
    return ServiceLocator::instance().get<FileManagerFactory>();
}

// The REST client of the back end with its renewal and interceptors.
std::shared_ptr<HttpRemoteClient> remoteClient(const AppScope& above)
{
    // The user repository and the environment service are fetched once, so the authenticator and
    // the token interceptor work on the same instances. Looking up IUserRepository also makes
    // DbUserDataProvider, so making the client opens the database.
    const auto http = above.get<IHttpClient>();
    const auto users = above.get<IUserRepository>();
    const auto environments = ServiceLocator::instance().get<IEnvironmentReadService>();
    auto authenticator = std::make_shared<KeycloakAuthenticator>(http, users, environments);
    // The client and its authenticator share one IHttpClient. DeviceInterceptor needs the device
    // information, so a lookup that fails there stops the client from being made.
    return std::make_shared<HttpRemoteClient>(http, std::move(authenticator),
        QList<std::shared_ptr<IRequestInterceptor>> {
            std::make_shared<DeviceInterceptor>(above.get<IDeviceInfoProvider>()),
            std::make_shared<TokenInterceptor>(users, environments),
            std::make_shared<ContentTypeInterceptor>() },
        QList<std::shared_ptr<IResponseInterceptor>> { std::make_shared<HttpErrorInterceptor>() });
}

// Keep the order of the rows: a factory here looks up only types from rows registered before its
// own or from the scope handed to `build`. The comments that hold a bare number give the position
// of the row after them, so 10 stands before DbAliasDataProvider, the tenth row; inserting a row
// shifts those that follow.
void addRows(ScopeRows& rows)
{
    using Scope = const AppScope&;
    rows.lazy<SRAppUtilService>([](Scope above) {
        // The storage is passed as a plain object, so this row gets no share of its ownership; the
        // scope handed to `build` has to offer one that lives long enough.
        return std::make_shared<SRAppUtilService>(*above.get<PersistentStorage>(), above.get<IClock>());
    });
    // Taken from the locator as it stands, whereas the four file managers below are created by the
    // factory.
    rows.lazy<IAssetFileManager>([](Scope) { return ServiceLocator::instance().get<IAssetFileManager>(); });
    // The return type is spelled out because the lambda would otherwise yield whatever pointer
    // type the factory method returns, and the row is listed under the interface alone.
    rows.lazy<IDownloadFileManager>([](Scope) -> std::shared_ptr<IDownloadFileManager> {
        return fileManagers()->createDownloadFileManager();
    });
    rows.lazy<IFeedbackFileManager>([](Scope) -> std::shared_ptr<IFeedbackFileManager> {
        return fileManagers()->createFeedbackFileManager();
    });
    rows.lazy<ILocalInstallFileManager>([](Scope) -> std::shared_ptr<ILocalInstallFileManager> {
        return fileManagers()->createLocalInstallFileManager();
    });
    rows.lazy<IUserPresetFileManager>([](Scope) -> std::shared_ptr<IUserPresetFileManager> {
        return fileManagers()->createUserPresetFileManager();
    });
    rows.lazy<IDeviceInfoProvider>([](Scope) {
        std::shared_ptr<IDeviceInfoProvider> provider
            = DeviceInfoProviderFactory::instance().deviceInfoProvider();
        // A null provider is refused here rather than passed on to DeviceInterceptor.
        // `makeEagerRows` reaches this row through IOrrinAssetMetadataService, OrrinApi and
        // `remoteClient`, so the device information has to be read before `build` is called.
        if (!provider) {
            throw SRException(QStringLiteral("The device information has not been read yet"));
        }
        return provider;
    });
    rows.lazy<IHttpClient>(
        [](Scope) -> std::shared_ptr<IHttpClient> { return std::make_shared<QtHttpClient>(); });
    rows.lazy<IConfigurationDataProvider>([](Scope) -> std::shared_ptr<IConfigurationDataProvider> {
        return std::make_shared<DbConfigurationDataProvider>();
    });
    // 10
    rows.lazy<DbAliasDataProvider, IAliasDataProvider>([](Scope) { return DbAliasDataProvider::instance(); });
    // Listed under the class as well as the interface, because SceneRepository, PresetService and
    // others below ask for the class itself.
    rows.lazy<DbPresetDataDataprovider, IPresetDataDataProvider>(
        [](Scope) { return std::make_shared<DbPresetDataDataprovider>(); });
    rows.lazy<DocumentPresetDataDataProvider>([](Scope above) {
        return std::make_shared<DocumentPresetDataDataProvider>(above.get<IUserPresetFileManager>());
    });
    rows.lazy<IUniverseDataProvider>([](Scope) -> std::shared_ptr<IUniverseDataProvider> {
        return std::make_shared<DbUniverseDataProvider>();
    });
    rows.lazy<ILocalAssetDataProvider>([](Scope) -> std::shared_ptr<ILocalAssetDataProvider> {
        return DbLocalAssetDataProvider::instance();
    });
    rows.lazy<ISoundAssetDataProvider>([](Scope) -> std::shared_ptr<ISoundAssetDataProvider> {
        return DbSoundAssetDataProvider::instance();
    });
    rows.lazy<IGlobalAssetDataProvider>([](Scope) -> std::shared_ptr<IGlobalAssetDataProvider> {
        return DbGlobalAssetDataProvider::instance();
    });
    rows.lazy<ISkinAssetDataProvider>([](Scope) -> std::shared_ptr<ISkinAssetDataProvider> {
        // The database comes straight from the locator, so it has to be registered before
        // AliasFactory or SkinMetadataRepository first looks up this row.
        return std::make_shared<DbSkinAssetDataProvider>(ServiceLocator::instance().get<Db>());
    });
    rows.lazy<IMusicAssetDataProvider>([](Scope) -> std::shared_ptr<IMusicAssetDataProvider> {
        return DbMusicAssetDataProvider::instance();
    });
    // The provider opens the database as it is made.
    rows.lazy<DbUserDataProvider>(
        [](Scope above) { return std::make_shared<DbUserDataProvider>(above.get<IClock>()); });
    // 20
    rows.lazy<ILocSitMusicMapDataProvider>([](Scope) -> std::shared_ptr<ILocSitMusicMapDataProvider> {
        return DbLocSitMusicDataProvider::instance();
    });
    rows.lazy<ILocSitMusicMapAssetDataProvider>(
        [](Scope above) -> std::shared_ptr<ILocSitMusicMapAssetDataProvider> {
            return std::make_shared<LocSitMusicMapAssetDataProvider>(
                std::vector<LocSitMusicMapAsset> {}, above.get<DbAliasDataProvider>());
        });
    rows.lazy<ConfigurationRepository, IConfigurationRepository>([](Scope above) {
        return std::make_shared<ConfigurationRepository>(above.get<IConfigurationDataProvider>());
    });
    rows.lazy<PresetMetadataRepository, IPresetMetadataRepository>([](Scope above) {
        // C++ leaves open in which order function arguments are evaluated, and a lookup may make a
        // row. Fetching the parts before the call keeps the order in which they are made fixed:
        // the database provider first, then the document one.
        const auto [database, files]
            = lookUpInOrder<DbPresetDataDataprovider, DocumentPresetDataDataProvider>(above);
        return std::make_shared<PresetMetadataRepository>(database, files);
    });
    rows.lazy<IUniverseRepository>([](Scope above) -> std::shared_ptr<IUniverseRepository> {
        return std::make_shared<UniverseRepository>(above.get<IUniverseDataProvider>());
    });
    rows.lazy<SituationRepository, ISituationRepository>(
        [](Scope) { return std::make_shared<SituationRepository>(); });
    rows.lazy<SceneRepository, ISceneRepository>(
        [](Scope above) { return std::make_shared<SceneRepository>(above.get<DbPresetDataDataprovider>()); });
    rows.lazy<LocationAssetMetadataRepository, ILocationAssetMetadataRepository>([](Scope above) {
        // The names bind by position to the types in the angle brackets, so both lists have to
        // change together. The scheduler comes from the scope handed to `build` and is passed on
        // as an object, without a share of its ownership.
        const auto [assets, aliases, scheduler]
            = lookUpInOrder<ILocalAssetDataProvider, DbAliasDataProvider, ITimeoutScheduler>(above);
        return std::make_shared<LocationAssetMetadataRepository>(assets, aliases, *scheduler);
    });
    rows.lazy<SoundAssetMetadataRepository, ISoundAssetMetadataRepository>([](Scope above) {
        const auto [assets, aliases] = lookUpInOrder<ISoundAssetDataProvider, DbAliasDataProvider>(above);
        return std::make_shared<SoundAssetMetadataRepository>(assets, aliases);
    });
    rows.lazy<GlobalAssetMetadataRepository, IGlobalAssetMetadataRepository>([](Scope above) {
        const auto [assets, aliases] = lookUpInOrder<IGlobalAssetDataProvider, DbAliasDataProvider>(above);
        return std::make_shared<GlobalAssetMetadataRepository>(assets, aliases);
    });
    // 30
    rows.lazy<IAliasRepository>([](Scope above) -> std::shared_ptr<IAliasRepository> {
        return std::make_shared<AliasRepository>(above.get<DbAliasDataProvider>());
    });
    rows.lazy<SkinMetadataRepository, ISkinMetadataRepository>([](Scope above) {
        const auto [aliases, skins, files]
            = lookUpInOrder<DbAliasDataProvider, ISkinAssetDataProvider, IAssetFileManager>(above);
        return std::make_shared<SkinMetadataRepository>(aliases, skins, files);
    });
    rows.lazy<MusicAssetMetadataRepository, IMusicAssetMetadataRepository>([](Scope above) {
        return std::make_shared<MusicAssetMetadataRepository>(above.get<DbAliasDataProvider>());
    });
    rows.lazy<AssetMetadataRepositoriesFacade>([](Scope above) {
        // Making the facade also makes those of the four asset repositories that do not exist yet,
        // starting with the location one.
        const auto [locations, sounds, globals, music] = lookUpInOrder<LocationAssetMetadataRepository,
            SoundAssetMetadataRepository, GlobalAssetMetadataRepository, MusicAssetMetadataRepository>(above);
        return std::make_shared<AssetMetadataRepositoriesFacade>(locations, sounds, globals, music);
    });
    rows.lazy<IUserRepository>([](Scope above) -> std::shared_ptr<IUserRepository> {
        return std::make_shared<UserRepository>(
            above.get<DbUserDataProvider>(), ServiceLocator::instance().get<UserFactory>());
    });
    rows.lazy<LocSitMusicRepository, ILocSitMusicRepository>([](Scope above) {
        return std::make_shared<LocSitMusicRepository>(above.get<ILocSitMusicMapDataProvider>());
    });
    rows.lazy<AliasFactory>([](Scope above) {
        // Inside braces the initialisers are evaluated in the order written, so the providers are
        // looked up from `.global` to `.configuration` without lookUpInOrder. Designated fields
        // also have to keep the order in which Providers declares them.
        return std::make_shared<AliasFactory>(
            AliasFactory::Providers { .global = above.get<IGlobalAssetDataProvider>(),
                .local = above.get<ILocalAssetDataProvider>(),
                .sound = above.get<ISoundAssetDataProvider>(),
                .music = above.get<IMusicAssetDataProvider>(),
                .preset = above.get<DbPresetDataDataprovider>(),
                .skin = above.get<ISkinAssetDataProvider>(),
                .map = above.get<ILocSitMusicMapAssetDataProvider>(),
                .universe = above.get<IUniverseDataProvider>(),
                .configuration = above.get<IConfigurationDataProvider>() });
    });
    rows.lazy<OrrinApi>([](Scope above) {
        // The REST client is no row of its own: it is made here, once for the OrrinApi of this
        // scope.
        return std::make_shared<OrrinApi>(
            remoteClient(above), ServiceLocator::instance().get<IEnvironmentReadService>());
    });
    rows.lazy<IOrrinAssetMetadataService>([](Scope above) -> std::shared_ptr<IOrrinAssetMetadataService> {
        auto service
            = std::make_shared<OrrinAssetMetadataService>(above.get<OrrinApi>(), above.get<ISRSIH>());
        // Code that has only the locator gets the very instance the scope offers. The registration
        // happens when the row is made, which `makeEagerRows` does during `build`; while
        // registered, the service stays alive even after the scope is gone.
        ServiceLocator::instance().registerSingleton<IOrrinAssetMetadataService>(service);
        return service;
    });
    rows.lazy<PresetService>([](Scope above) {
        const auto [presets, presetData, aliases]
            = lookUpInOrder<PresetMetadataRepository, DbPresetDataDataprovider, IAliasRepository>(above);
        return std::make_shared<PresetService>(presets, presetData, aliases);
    });
    // 40
    rows.lazy<UniverseService>([](Scope above) {
        const auto [presetData, universeData, universes]
            = lookUpInOrder<DbPresetDataDataprovider, IUniverseDataProvider, IUniverseRepository>(above);
        return std::make_shared<UniverseService>(presetData, universeData, universes);
    });
    rows.lazy<IAliasService>([](Scope above) -> std::shared_ptr<IAliasService> {
        const auto [factory, aliases, files]
            = lookUpInOrder<AliasFactory, IAliasRepository, IAssetFileManager>(above);
        auto service = std::make_shared<AliasService>(factory, aliases, files);
        // Only makes sure that the preset data row exists once the service does; AliasFactory has
        // looked it up before for its `.preset` field.
        above.get<DbPresetDataDataprovider>();
        return service;
    });
    // Raises when no engine runs, and offers nothing then.
    rows.lazy<LocalsPlaybackFactory>([](Scope) { return std::make_shared<LocalsPlaybackFactory>(); });
    rows.lazy<ContentInstallServiceFactory>(
        [](Scope) { return std::make_shared<ContentInstallServiceFactory>(); });
    rows.lazy<RecoverService>([](Scope) { return std::make_shared<RecoverService>(); });
    rows.lazy<SRIHealthCheckDataProvider>([](Scope above) -> std::shared_ptr<SRIHealthCheckDataProvider> {
        const auto [aliases, aliasService, factory, musicMaps]
            = lookUpInOrder<IAliasRepository, IAliasService, AliasFactory, LocSitMusicRepository>(above);
        auto provider
            = std::make_shared<SRHealthCheckDataProvider>(aliases, aliasService, factory, musicMaps);
        // These three lookups make rows without using the result. `makeEagerRows` names neither
        // the facade nor SituationRepository, so it is through this step that both exist when
        // `build` returns.
        above.get<ILocalAssetDataProvider>();
        above.get<AssetMetadataRepositoriesFacade>();
        above.get<SituationRepository>();
        return provider;
    });
    rows.lazy<SRHealthCheckFactory>([](Scope above) {
        // The order of these two lookups is open, but `makeEagerRows` has made
        // IOrrinAssetMetadataService before it asks for this factory, so there only the health
        // check provider is still to be made.
        return std::make_shared<SRHealthCheckFactory>(
            above.get<SRIHealthCheckDataProvider>(), above.get<IOrrinAssetMetadataService>());
    });
    rows.lazy<SRDoctorFactory>([](Scope above) {
        return std::make_shared<SRDoctorFactory>(above.get<SRIHealthCheckDataProvider>());
    });
    rows.lazy<SRIAssetIntegrityService>(
        [](Scope) -> std::shared_ptr<SRIAssetIntegrityService> { return SRAssetIntegrityService::create(); });
    rows.lazy<DownloadService, IDownloadService>([](Scope above) {
        const auto [aliases, files, musicMaps, http, api, metadata]
            = lookUpInOrder<IAliasRepository, IDownloadFileManager, LocSitMusicRepository, IHttpClient,
                OrrinApi, IOrrinAssetMetadataService>(above);
        // The constructor takes the parts in another order than they are looked up.
        // SRIContentUpdateInfo is no row here: it has to come from the scope handed to `build`.
        return std::make_shared<DownloadService>(
            api, metadata, aliases, files, http, musicMaps, above.get<SRIContentUpdateInfo>());
    });
    // 50
    rows.lazy<AutomatedMusicDownloadService>([](Scope above) {
        const auto [metadata, aliases, musicMaps]
            = lookUpInOrder<IOrrinAssetMetadataService, IAliasRepository, LocSitMusicRepository>(above);
        auto service = std::make_shared<AutomatedMusicDownloadService>(
            metadata, aliases, musicMaps, above.get<SRIContentUpdateInfo>());
        // Makes the DownloadService row exist alongside this one, even when this service is looked
        // up first.
        above.get<DownloadService>();
        return service;
    });
    rows.lazy<ISRMapUpdateService>([](Scope above) -> std::shared_ptr<ISRMapUpdateService> {
        return std::make_shared<SRMapUpdateService>(above.get<DownloadService>());
    });
    rows.lazy<LocalService>([](Scope above) {
        auto service = std::make_shared<LocalService>(above.get<ILocalInstallFileManager>());
        above.get<IAliasRepository>();
        return service;
    });
    rows.lazy<DownloadManager>(
        [](Scope above) { return std::make_shared<DownloadManager>(above.get<DownloadService>()); });
}

// Made while the tree is built, in list order.
void makeEagerRows(const AppScope& scope)
{
    // Each lookup also makes the rows it depends on, so far more exists afterwards than is named
    // here.
    scope.get<DbAliasDataProvider>();
    scope.get<ILocalAssetDataProvider>();
    scope.get<IAliasRepository>();
    // From here the back-end side is made: OrrinApi, the REST client, the user repository with its
    // database provider, and the registration in the locator.
    scope.get<IOrrinAssetMetadataService>();
    // Brings in the health check provider and with it AliasFactory and its nine data providers;
    // the doctor factory made next reuses that health check provider.
    scope.get<SRHealthCheckFactory>();
    scope.get<SRDoctorFactory>();
    scope.get<SRIAssetIntegrityService>();
    // The map update service and the manager are given this instance, and the automated music
    // service asks for it too.
    scope.get<DownloadService>();
    scope.get<AutomatedMusicDownloadService>();
    scope.get<ISRMapUpdateService>();
    scope.get<LocalService>();
    // LocalsPlaybackFactory is not in this list, and no row looks it up, so a missing engine does
    // not stop `build` at that row.
    scope.get<DownloadManager>();
}

} // namespace

std::shared_ptr<const AppScope> RootMultiRepositoryProvider::build(std::shared_ptr<const AppScope> above)
{
    // `above` is moved from here, so later lookups have to go through `rows`.
    ScopeRows rows(std::move(above));
    addRows(rows);
    // Only after `addRows`, since the lookups need the registered rows, and on the innermost
    // scope, from which a lookup can reach each of them.
    makeEagerRows(*rows.innermost());
    return rows.innermost();
}

} // namespace sonorell
