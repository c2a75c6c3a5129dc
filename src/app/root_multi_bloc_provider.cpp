/*
 * Builds a chain of scopes in which each row offers one lazily made object below the rows added
 * before it. A factory receives the scope above its own row, so the order of the rows is also the
 * order of dependencies, and a row must come after those it looks up. Once the chain is complete,
 * a few objects needed at the start are made by looking them up. Rows whose object has a close
 * method also leave a closer, and disposal runs these backwards, so that dependents close before
 * what they use.
 */
#include "app/root_multi_bloc_provider.h"

#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/category/category_bloc.h"
#include "common/blocs/configuration/configuration_bloc.h"
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/download/download_bloc.h"
#include "common/blocs/exception_occurred_cubit.h"
#include "common/blocs/install/install_bloc.h"
#include "common/blocs/install/local_install_bloc.h"
#include "common/blocs/kesa_integration/kesa_integration_bloc.h"
#include "common/blocs/orrin_environment/orrin_environment_cubit.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/relocation_info/relocaton_info_cubit.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/startup/startup_cubit.h"
#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/models/user/user_factory.h"
#include "common/persistence/db.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/repositories/skin/skin_metadata_repository.h"
#include "common/repositories/universe/i_universe_repository.h"
#include "common/repositories/user/i_user_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/backend_client/http_remote_client.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"
#include "common/services/banner/sr_app_util_service.h"
#include "common/services/banner/sr_banner_location_collector.h"
#include "common/services/banner/sr_banner_persistence.h"
#include "common/services/backend_client/orrin_api.h"
#include "common/services/content_install_service/content_install_service_factory.h"
#include "common/services/download/automated_music_download_service.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/download_manager.h"
#include "common/services/download/download_service.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/services/kesa_integration/i_kesa_integration_service.h"
#include "common/services/preset/preset_service.h"
#include "common/services/recover/recover_service.h"
#include "common/services/sensitive_information_handler/srsih.h"
#include "common/services/srmap/i_sr_map_update_service.h"
#include "common/services/universe/universe_service.h"
#include "common/utils/http/i_http_client.h"
#include "common/utils/uri_handling/sr_demo_link_parser.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "platform/wake_lock_factory.h"
#include "utils/async_mutex.h"
#include "utils/instance_cache/scope_rows.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "utils/service_locator/service_locator.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <ranges>

namespace sonorell {

// The scope starts from the stored member and not from the parameter, which has already been moved
// from. This relies on m_above being declared before m_scope, as members are initialised in that
// order.
RootMultiBlocProvider::RootMultiBlocProvider(std::shared_ptr<const AppScope> above)
    : m_above(std::move(above))
    , m_scope(m_above)
{
    addRows();
    // Must follow addRows, since the lookups start at the innermost scope and need the finished
    // chain.
    makeEagerRows();
}

RootMultiBlocProvider::~RootMultiBlocProvider()
{
    // Runs while m_scope is still alive. The closers hold only weak pointers and would find
    // nothing once the scopes were gone.
    dispose();
}

// Adds one row and makes it the new innermost scope. T is the type that is made and closed; the
// types in Also are further names under which the same object can be looked up.
template <typename T, typename... Also>
void RootMultiBlocProvider::row(std::function<std::shared_ptr<T>(const AppScope& above)> factory)
{
    ScopeRows rows(m_scope);
    const std::shared_ptr<AppScope> added = rows.lazy<T, Also...>(std::move(factory));
    m_scope = added;
    // The one plain service among the holders has nothing to close.
    if constexpr (requires(T & holder) { holder.close(); }) {
        // Only a holder that was made is closed: closing must not make one.
        m_closers.push_back([row = std::weak_ptr<AppScope>(added)] {
            // The weak pointer keeps a closer from extending the life of its scope; if the scope
            // is already gone, there is nothing left to close.
            const std::shared_ptr<AppScope> scope = row.lock();
            if (scope && scope->isMade<T>()) {
                scope->find<T>()->close();
            }
        });
    }
}

void RootMultiBlocProvider::addRows()
{
    using Scope = const AppScope&;
    // The factories run after this method has returned. Capturing this reference is still valid
    // then, because it refers to the locator itself and not to a local variable.
    ServiceLocator& locator = ServiceLocator::instance();
    // One lock keeps the installs of the update and the private installs apart.
    auto installLock = std::make_shared<AsyncMutex>();

    row<KesaIntegrationBloc>([&locator](Scope) {
        return std::make_shared<KesaIntegrationBloc>(locator.get<IKesaIntegrationService>());
    });
    row<OrrinEnvironmentCubit>([&locator](Scope) {
        return std::make_shared<OrrinEnvironmentCubit>(locator.get<ISelectedEnvironmentKeyDataProvider>());
    });
    row<SRExceptionOccurredCubit>([](Scope) { return std::make_shared<SRExceptionOccurredCubit>(); });
    row<RelocatonInfoCubit>([](Scope) { return std::make_shared<RelocatonInfoCubit>(); });
    row<AudioServiceBloc>([](Scope) {
        auto bloc = std::make_shared<AudioServiceBloc>(createPlatformWakeLock());
        // Added inside the factory, so the first caller already receives a bloc that has been
        // asked to initialise.
        bloc->add(AudioServiceInit());
        return bloc;
    });
    // The factory captures this provider, while the scope can be shared and live longer. The row
    // is therefore made during construction, and the same goes for StartupCubit: a row that
    // captures this belongs in makeEagerRows.
    row<DemoModeBloc>([this, &locator](Scope) {
        // A first lookup can make an object, so the order of lookups is also an order of creation.
        // Listing the types here fixes it, whereas C++ leaves the order of lookups written as
        // function arguments open.
        const auto [downloads, presetData, storage]
            = lookUpInOrder<DownloadService, DbPresetDataDataprovider, PersistentStorage>(*m_above);
        return std::make_shared<DemoModeBloc>(
            downloads, presetData, *storage, std::make_shared<SRDemoLinkParser>(locator.get<ISRSIH>()));
    });
    row<SysGestureExclusionBloc>([](Scope) { return std::make_shared<SysGestureExclusionBloc>(); });
    row<ConfigurationBloc>([](Scope above) {
        return std::make_shared<ConfigurationBloc>(above.get<ConfigurationRepository>());
    });
    row<UniverseBloc>(
        [](Scope above) { return std::make_shared<UniverseBloc>(above.get<IUniverseRepository>()); });
    row<PresetBloc>([](Scope above) {
        const auto [presets, service, scenes, universes]
            = lookUpInOrder<PresetMetadataRepository, PresetService, SceneRepository, UniverseBloc>(above);
        // UniverseBloc is passed as an object and not as a shared pointer. The local pointer ends
        // with the factory, so it is the row above that keeps the bloc alive.
        return std::make_shared<PresetBloc>(presets, service, scenes, *universes);
    });
    row<CategoryBloc>([](Scope above) {
        const auto [presetBloc, presets] = lookUpInOrder<PresetBloc, PresetMetadataRepository>(above);
        return std::make_shared<CategoryBloc>(*presetBloc, presets);
    });
    row<SkinBloc>(
        [](Scope above) { return std::make_shared<SkinBloc>(above.get<SkinMetadataRepository>()); });
    row<AssetMetadataBloc>([](Scope above) {
        const auto [facade, clock, scheduler, storage]
            = lookUpInOrder<AssetMetadataRepositoriesFacade, IClock, ITimeoutScheduler, PersistentStorage>(
                above);
        return std::make_shared<AssetMetadataBloc>(facade, clock, *scheduler, *storage);
    });
    row<MusicStyleCubit>([](Scope) { return std::make_shared<MusicStyleCubit>(); });
    row<SceneBloc>([](Scope above) {
        const auto [presetBloc, scenes] = lookUpInOrder<PresetBloc, SceneRepository>(above);
        return std::make_shared<SceneBloc>(*presetBloc, scenes);
    });
    // The first lookup can set off a chain. PresetBloc, third in the list, itself looks up
    // UniverseBloc, so UniverseBloc is made before SceneBloc although it is named after it.
    row<SelectionManagerBloc>([](Scope above) {
        const auto [assets, demo, presets, recover, scenes, situations, skins, universes, scheduler]
            = lookUpInOrder<AssetMetadataBloc, DemoModeBloc, PresetBloc, RecoverService, SceneBloc,
                SituationRepository, SkinBloc, UniverseBloc, ITimeoutScheduler>(above);
        auto bloc = std::make_shared<SelectionManagerBloc>(
            *assets, *demo, *presets, *recover, *scenes, *situations, *skins, *universes, *scheduler);
        // The result is dropped; the call matters only because it makes the provider if no earlier
        // lookup has done so.
        above.get<DbPresetDataDataprovider>();
        return bloc;
    });
    // One object serves both types, so callers asking for the interface and callers asking for the
    // class share the same suspension state.
    row<SuspendService, ISuspendService>([](Scope above) {
        const auto [selection, presets, scheduler]
            = lookUpInOrder<SelectionManagerBloc, PresetService, ITimeoutScheduler>(above);
        auto service = std::make_shared<SuspendService>(*selection, *presets, *scheduler);
        // These three are not passed to the service. They are looked up after it is built, which
        // settles when and in what order they come into being.
        above.get<IAliasService>();
        above.get<UniverseService>();
        above.get<OrrinApi>();
        return service;
    });
    row<UserBloc>([&locator](Scope above) {
        // Comes first on purpose: making SuspendService also looks up the selection manager, the
        // alias service and OrrinApi, so the next line finds the last two already made.
        above.get<SuspendService>();
        const auto [aliases, api, users] = lookUpInOrder<IAliasService, OrrinApi, IUserRepository>(above);
        // The authenticator is taken from the client that belongs to the api passed beside it, so
        // the two must not be supplied from different clients.
        return std::make_shared<UserBloc>(
            api, api->client()->authenticator(), locator.get<UserFactory>(), users, aliases);
    });
    row<SRBannerActiveCubit>([](Scope above) {
        const auto appUtil = above.get<SRAppUtilService>();
        const auto user = above.get<UserBloc>();
        // The reference is used by both helpers below after the pointer it came from is gone, so
        // the scope has to keep the storage alive as long as the cubit.
        PersistentStorage& storage = *above.get<PersistentStorage>();
        return std::make_shared<SRBannerActiveCubit>(appUtil, user,
            std::make_shared<SRBannerLocationCollector>(
                above.get<IHttpClient>(), above.get<ISRSIH>()->getSync(SRSIKey::BannerHost), storage),
            std::make_shared<SRBannerPersistence>(storage));
    });
    row<StartupCubit>([this](Scope) {
        return std::make_shared<StartupCubit>(m_above->get<IConfigurationDataProvider>(), m_above->get<Db>());
    });
    row<DownloadBloc>([](Scope above) {
        // Both lookups are arguments of one call, so either may run first; neither object may rely
        // on the other having been made before it.
        return std::make_shared<DownloadBloc>(
            above.get<DownloadManager>(), above.get<SRIContentUpdateInfo>());
    });
    // The lock is captured as a shared pointer by value, so it outlives addRows and is the same
    // mutex that LocalInstallBloc receives.
    row<InstallBloc, InstallQueue>([installLock](Scope above) {
        const auto [aliases, factory] = lookUpInOrder<IAliasService, ContentInstallServiceFactory>(above);
        std::shared_ptr<ContentInstallService> downloads
            = factory->createDownloadContentInstallService(above);
        // A statement of its own, so that whatever the factory looks up for imports comes after
        // its lookups for downloads.
        std::shared_ptr<ContentInstallService> imports = factory->createImportContentInstallService(above);
        const auto [universes, userPresets] = lookUpInOrder<UniverseService, IUserPresetFileManager>(above);
        auto bloc = std::make_shared<InstallBloc>(aliases, std::move(downloads), std::move(imports),
            universes, userPresets, installLock, above.get<SRIContentUpdateInfo>());
        above.get<SuspendService>();
        return bloc;
    });
    row<LocalInstallBloc>([installLock](Scope above) {
        const auto [aliases, factory] = lookUpInOrder<IAliasService, ContentInstallServiceFactory>(above);
        // Asks the factory for an import service separately from InstallBloc, so the two blocs are
        // kept apart by the shared lock and not by a common service.
        auto bloc = std::make_shared<LocalInstallBloc>(
            aliases, factory->createImportContentInstallService(above), installLock);
        above.get<ILocalInstallFileManager>();
        return bloc;
    });
    row<UpdateOrchestrationBloc>([](Scope above) {
        // Names and types pair up by position: the third name, downloads, is DownloadBloc and the
        // fifth, downloadService, is DownloadService. A type added to the list needs its name at
        // the same place.
        const auto [aliases, music, downloads, installs, downloadService, suspension, maps, universes]
            = lookUpInOrder<IAliasService, AutomatedMusicDownloadService, DownloadBloc, InstallBloc,
                DownloadService, SuspendService, ISRMapUpdateService, UniverseService>(above);
        const auto [integrity, deletedAssets, updateInfo]
            = lookUpInOrder<SRIAssetIntegrityService, DeletedAssetsCache, SRIContentUpdateInfo>(above);
        // The arguments follow a different order from the lookups above, so reordering one list
        // does not call for reordering the other.
        return std::make_shared<UpdateOrchestrationBloc>(*suspension, *downloads, *installs, downloadService,
            aliases, universes, music, maps, integrity, deletedAssets, updateInfo);
    });
}

// The results are dropped because the scope keeps the objects. A row listed here is made at each
// construction, together with what its factory looks up, so additions lengthen the start.
void RootMultiBlocProvider::makeEagerRows()
{
    m_scope->get<KesaIntegrationBloc>();
    m_scope->get<AudioServiceBloc>();
    m_scope->get<DemoModeBloc>();
    m_scope->get<StartupCubit>();
}

void RootMultiBlocProvider::dispose()
{
    if (m_disposed) {
        return;
    }
    // Set before the closers run, so a call that comes back here during a close returns at once.
    // It also makes the destructor's call harmless after an explicit one.
    m_disposed = true;
    // Runs from the last row to the first: UpdateOrchestrationBloc, for example, closes before the
    // InstallBloc and DownloadBloc it was given, and can still reach them while closing.
    for (const std::function<void()>& close : std::views::reverse(m_closers)) {
        close();
    }
}

} // namespace sonorell
