/*
 * Pins down how the scope of root providers behaves: what the start makes and in which order, that
 * lookups share one object, and that disposal closes the state holders in reverse. The table from
 * rootRows carries most of this, as each row hides its type behind closures, so that a plain loop
 * can query, look up or close providers of unrelated types. A test has to start the harness before
 * it looks anything up, and has to ask what is made before its own lookups, because a lookup makes
 * whatever is still missing. The last tests use the scope for a version check, a start without the
 * engine and a stop.
 */
#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/audio_service/audio_service_bloc.h"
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
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/data_providers/device_info/i_device_info_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_data_provider.h"
#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/data_providers/universe/i_universe_data_provider.h"
#include "common/data_providers/user/db_user_data_provider.h"
#include "common/models/alias/alias_factory.h"
#include "common/persistence/db.h"
#include "common/repositories/alias/i_alias_repository.h"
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
#include "common/repositories/universe/i_universe_repository.h"
#include "common/repositories/user/i_user_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"
#include "common/services/asset_integrity/health_check/sri_health_check_data_provider.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/backend_client/orrin_api.h"
#include "common/services/content_install_service/content_install_service_factory.h"
#include "common/services/download/automated_music_download_service.h"
#include "common/services/download/download_manager.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/download_service.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/services/local_service/local_service.h"
#include "common/services/playback_factory/locals_playback_factory.h"
#include "common/services/preset/preset_service.h"
#include "common/services/recover/recover_service.h"
#include "common/services/sensitive_information_handler/srsih.h"
#include "common/services/server_config/sr_server_config_provider.h"
#include "common/services/srmap/i_sr_map_update_service.h"
#include "common/services/universe/universe_service.h"
#include "common/utils/http/i_http_client.h"
#include "common/utils/path_provider/i_app_path_provider.h"
#include "core/startup/startup_check/i_version_check_prompt.h"
#include "core/startup/startup_check/sr_startup_check_version.h"
#include "engine_binding/kesa_engine_exceptions.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/services/scene_details_config.h"
#include "support/app_harness.h"
#include "support/qt_printers.h"
#include "utils/bloc/bloc_observer.h"
#include "utils/service_locator/service_locator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// One row of the root providers: the type it offers and a look at the harness's scope.
struct Row {
    // Held as a bare pointer, so it has to outlive the row; the table passes string literals. It
    // labels failures, and the lookup test also picks out one row by this text, so renaming that
    // row means changing the test too.
    const char* name;
    // Has to leave the scope as it is. If asking made the object, the rows checked later in the
    // same loop could count as made at the start because an earlier question had pulled them in.
    std::function<bool(const AppHarness&)> isMade;
    // Makes the object when it is not there yet and drops the pointer, so the row itself never
    // keeps a provider alive.
    std::function<void(const AppHarness&)> lookUp;
    // For a state holder, the holder.
    std::function<std::shared_ptr<BlocBase>(const AppHarness&)> holder;
};

template <typename T> Row row(const char* name)
{
    // The closures take the harness as an argument instead of capturing it, so a table can be
    // built without one and used with whichever harness a test has.
    Row made { name, [](const AppHarness& harness) { return harness.isMade<T>(); },
        [](const AppHarness& harness) { harness.get<T>(); }, nullptr };
    // Decided at compile time, because the conversion to BlocBase would not compile for a type
    // that does not derive from it. Such a row keeps the empty function, which tests as false in
    // the disposal test.
    if constexpr (std::is_base_of_v<BlocBase, T>) {
        made.holder = [](const AppHarness& harness) -> std::shared_ptr<BlocBase> { return harness.get<T>(); };
    }
    return made;
}

// Table A without its first row, then the scene list settings, then table B without its 19th
// row, outermost first, each with whether the start makes it (itself or through a lookup).
struct Expected {
    Row row;
    // Also true for a row that is made only because another one needs it: A19 DbUserDataProvider
    // is made at the start since A34 IUserRepository is built over it.
    bool madeAtStart;
};

// The order of the rows matters: the disposal test reads the expected closing order from it, last
// row first, so a new provider belongs at its place in the scope and not simply at the end. A
// changed flag also has to agree with the creation list further down, which names the same 43 rows
// that are marked true here.
std::vector<Expected> rootRows()
{
    return {
        { row<IAssetFileManager>("A2 IAssetFileManager"), true },
        { row<IDownloadFileManager>("A3 IDownloadFileManager"), true },
        { row<IFeedbackFileManager>("A4 IFeedbackFileManager"), false },
        { row<ILocalInstallFileManager>("A5 ILocalInstallFileManager"), true },
        { row<IUserPresetFileManager>("A6 IUserPresetFileManager"), false },
        { row<IDeviceInfoProvider>("A7 IDeviceInfoProvider"), true },
        { row<IHttpClient>("A8 HTTP client"), true },
        { row<IConfigurationDataProvider>("A9 IConfigurationDataProvider"), true },
        { row<DbAliasDataProvider>("A10 DbAliasDataProvider"), true },
        { row<DbPresetDataDataprovider>("A11 DbPresetDataDataprovider"), true },
        { row<DocumentPresetDataDataProvider>("A12 DocumentPresetDataDataProvider"), false },
        { row<IUniverseDataProvider>("A13 IUniverseDataProvider"), true },
        { row<ILocalAssetDataProvider>("A14 ILocalAssetDataProvider"), true },
        { row<ISoundAssetDataProvider>("A15 ISoundAssetDataProvider"), true },
        { row<IGlobalAssetDataProvider>("A16 IGlobalAssetDataProvider"), true },
        { row<ISkinAssetDataProvider>("A17 ISkinAssetDataProvider"), true },
        { row<IMusicAssetDataProvider>("A18 IMusicAssetDataProvider"), true },
        { row<DbUserDataProvider>("A19 DbUserDataProvider"), true },
        { row<ILocSitMusicMapDataProvider>("A20 ILocSitMusicMapDataProvider"), true },
        { row<ILocSitMusicMapAssetDataProvider>("A21 ILocSitMusicMapAssetDataProvider"), true },
        { row<ConfigurationRepository>("A22 ConfigurationRepository"), false },
        { row<PresetMetadataRepository>("A23 PresetMetadataRepository"), false },
        { row<IUniverseRepository>("A24 IUniverseRepository"), false },
        { row<SituationRepository>("A25 SituationRepository"), true },
        { row<SceneRepository>("A26 SceneRepository"), false },
        { row<LocationAssetMetadataRepository>("A27 LocationAssetMetadataRepository"), true },
        { row<SoundAssetMetadataRepository>("A28 SoundAssetMetadataRepository"), true },
        { row<GlobalAssetMetadataRepository>("A29 GlobalAssetMetadataRepository"), true },
        { row<IAliasRepository>("A30 IAliasRepository"), true },
        { row<SkinMetadataRepository>("A31 SkinMetadataRepository"), false },
        { row<MusicAssetMetadataRepository>("A32 MusicAssetMetadataRepository"), true },
        { row<AssetMetadataRepositoriesFacade>("A33 AssetMetadataRepositoriesFacade"), true },
        { row<IUserRepository>("A34 IUserRepository"), true },
        { row<LocSitMusicRepository>("A35 LocSitMusicRepository"), true },
        { row<AliasFactory>("A36 AliasFactory"), true },
        { row<OrrinApi>("A37 OrrinApi"), true },
        { row<IOrrinAssetMetadataService>("A38 IOrrinAssetMetadataService"), true },
        { row<PresetService>("A39 PresetService"), false },
        { row<UniverseService>("A40 UniverseService"), false },
        { row<IAliasService>("A41 IAliasService"), true },
        { row<LocalsPlaybackFactory>("A42 LocalsPlaybackFactory"), false },
        { row<ContentInstallServiceFactory>("A43 ContentInstallServiceFactory"), false },
        { row<RecoverService>("A44 RecoverService"), false },
        { row<SRIHealthCheckDataProvider>("A45 SRIHealthCheckDataProvider"), true },
        { row<SRHealthCheckFactory>("A46 SRHealthCheckFactory"), true },
        { row<SRDoctorFactory>("A47 SRDoctorFactory"), true },
        { row<SRIAssetIntegrityService>("A48 SRIAssetIntegrityService"), true },
        { row<DownloadService>("A49 DownloadService"), true },
        { row<AutomatedMusicDownloadService>("A50 AutomatedMusicDownloadService"), true },
        { row<ISRMapUpdateService>("A51 ISRMapUpdateService"), true },
        { row<LocalService>("A52 LocalService"), true },
        { row<DownloadManager>("A53 DownloadManager"), true },
        { row<SceneDetailsConfig>("SceneDetailsConfig"), false },
        { row<KesaIntegrationBloc>("B1 KesaIntegrationBloc"), true },
        { row<OrrinEnvironmentCubit>("B2 OrrinEnvironmentCubit"), false },
        { row<SRExceptionOccurredCubit>("B3 SRExceptionOccurredCubit"), false },
        { row<RelocatonInfoCubit>("B4 RelocatonInfoCubit"), false },
        { row<AudioServiceBloc>("B5 AudioServiceBloc"), true },
        { row<DemoModeBloc>("B6 DemoModeBloc"), true },
        { row<SysGestureExclusionBloc>("B7 SysGestureExclusionBloc"), false },
        { row<ConfigurationBloc>("B8 ConfigurationBloc"), false },
        { row<UniverseBloc>("B9 UniverseBloc"), false },
        { row<PresetBloc>("B10 PresetBloc"), false },
        { row<CategoryBloc>("B11 CategoryBloc"), false },
        { row<SkinBloc>("B12 SkinBloc"), false },
        { row<AssetMetadataBloc>("B13 AssetMetadataBloc"), false },
        { row<MusicStyleCubit>("B14 MusicStyleCubit"), false },
        { row<SceneBloc>("B15 SceneBloc"), false },
        { row<SelectionManagerBloc>("B16 SelectionManagerBloc"), false },
        { row<SuspendService>("B17 SuspendService"), false },
        { row<UserBloc>("B18 UserBloc"), false },
        { row<StartupCubit>("B20 StartupCubit"), true },
        { row<DownloadBloc>("B21 DownloadBloc"), false },
        { row<InstallBloc>("B22 InstallBloc"), false },
        { row<LocalInstallBloc>("B23 LocalInstallBloc"), false },
        { row<UpdateOrchestrationBloc>("B24 UpdateOrchestrationBloc"), false },
    };
}

// Records the events added to every state holder, by holder and event type.
class RecordingObserver final : public BlocObserver {
public:
    void onEvent(const BlocBase& bloc, const ObservedValue& event) override
    {
        // Gives one string per event, such as "AudioServiceBloc|AudioServiceInit", so that a test
        // can count a holder's events of one type by comparing strings. An event added twice is
        // entered twice.
        events << bloc.typeName() + QLatin1Char('|') + event.typeName();
    }
    void onTransition(const BlocBase&, const ObservedTransition&) override { }
    QStringList events;
};

class RootProvidersScopeTest : public ::testing::Test {
protected:
    // Not started by the fixture, so that a test can act before the start, as the audio test does
    // with its observer. GoogleTest builds a new fixture for each test, so what one test looks up
    // is not yet made in the next.
    AppHarness harness;
};

TEST_F(RootProvidersScopeTest, StartMakesTheEagerRowsAndWhatTheyLookedUpOnly)
{
    harness.start();

    // Comes before the first lookup of the test, since a lookup would turn rows expected as false
    // into made ones.
    for (const Expected& expected : rootRows()) {
        EXPECT_EQ(expected.row.isMade(harness), expected.madeAtStart) << expected.row.name;
    }
    ServiceLocator& locator = ServiceLocator::instance();
    // The start-up's locator and the scope must offer the same object; two services would each
    // keep their own state.
    EXPECT_EQ(locator.get<SRIAssetIntegrityService>(), harness.get<SRIAssetIntegrityService>());
    EXPECT_EQ(locator.get<IOrrinAssetMetadataService>(), harness.get<IOrrinAssetMetadataService>());

    // Every row can be looked up, and a second lookup gives the first object.
    for (const Expected& expected : rootRows()) {
        // The QByteArray makes this a comparison of text; two const char pointers would be
        // compared by address. The playback factory is the exception because its lookup throws
        // when there is no engine.
        if (QByteArray(expected.row.name) != "A42 LocalsPlaybackFactory" || harness.options().withEngine) {
            expected.row.lookUp(harness);
        }
    }
    const QStringList madeOnce = harness.created();
    for (const Expected& expected : rootRows()) {
        expected.row.lookUp(harness);
    }
    // Unchanged after a second round of lookups, so no row was built again. Comparing the whole
    // list also catches an extra object made on behalf of some other row.
    EXPECT_EQ(harness.created(), madeOnce);
    // Asking for the queue type gives the install holder that already exists, not a second queue
    // beside it.
    EXPECT_EQ(harness.get<InstallQueue>().get(), harness.get<InstallBloc>().get());
}

// The tree takes the start-up's singletons from its scope: the objects the locator holds, so that
// a holder built from the scope and a page reading the locator share them.
TEST_F(RootProvidersScopeTest, TheStartupSingletonsAreScopeEntries)
{
    harness.start();

    ServiceLocator& locator = ServiceLocator::instance();
    // These compare pointers, so an equal copy held by the scope would not pass.
    EXPECT_EQ(harness.get<ISRSIH>(), locator.get<ISRSIH>());
    EXPECT_EQ(harness.get<SRIAppPathProvider>(), locator.get<SRIAppPathProvider>());
    EXPECT_EQ(harness.get<Db>(), locator.get<Db>());
    EXPECT_EQ(harness.get<SRIContentUpdateInfo>(), locator.get<SRIContentUpdateInfo>());
    EXPECT_EQ(harness.get<DeletedAssetsCache>(), locator.get<DeletedAssetsCache>());
}

TEST_F(RootProvidersScopeTest, StartCreatesInListOrderEachRowAfterWhatItLooksUp)
{
    harness.start();

    // A name is entered after those of the objects its construction looked up, so dependencies
    // come first: DbUserDataProvider stands before IUserRepository, and both before OrrinApi. Each
    // name appears once, at its first lookup; a later user of the same object adds nothing. A
    // constructor that looks up its providers in another order therefore changes this list, even
    // when the set of objects stays the same.
    const QStringList expected { // A10, A14, A30.
        "DbAliasDataProvider", "ILocalAssetDataProvider", "IAliasRepository",
        // A38 through A37 and its remote client: A8, A34 over A19, A7.
        "IHttpClient", "DbUserDataProvider", "IUserRepository", "IDeviceInfoProvider", "OrrinApi",
        "IOrrinAssetMetadataService",
        // A46 through A45, which takes the alias service (A41 over the alias factory A36 and its
        // providers), the music map repository and then looks up three more.
        "IGlobalAssetDataProvider", "ISoundAssetDataProvider", "IMusicAssetDataProvider",
        "DbPresetDataDataprovider", "ISkinAssetDataProvider", "ILocSitMusicMapAssetDataProvider",
        "IUniverseDataProvider", "IConfigurationDataProvider", "AliasFactory", "IAssetFileManager",
        "IAliasService", "ILocSitMusicMapDataProvider", "LocSitMusicRepository",
        "LocationAssetMetadataRepository", "SoundAssetMetadataRepository", "GlobalAssetMetadataRepository",
        "MusicAssetMetadataRepository", "AssetMetadataRepositoriesFacade", "SituationRepository",
        "SRIHealthCheckDataProvider", "SRHealthCheckFactory",
        // A47, A48, A49 (with A3), A50, A51, A52 (with A5), A53.
        "SRDoctorFactory", "SRIAssetIntegrityService", "IDownloadFileManager", "DownloadService",
        "AutomatedMusicDownloadService", "ISRMapUpdateService", "ILocalInstallFileManager", "LocalService",
        "DownloadManager",
        // B1, B5, B6, B20.
        "KesaIntegrationBloc", "AudioServiceBloc", "DemoModeBloc", "StartupCubit"
    };
    EXPECT_EQ(harness.created(), expected);
}

TEST_F(RootProvidersScopeTest, ScreensShareOneAliasServiceButTheInstallQueuesHaveTheirOwnImportService)
{
    harness.start();
    // Two scopes below the root, as two screens would have. Both holders looked up below are rows
    // of the root, so it makes no difference which of the two scopes is asked for them.
    const auto firstScreen = harness.childScope();
    const auto secondScreen = harness.childScope();

    EXPECT_EQ(firstScreen->get<IAliasService>(), secondScreen->get<IAliasService>());
    const auto installs = secondScreen->get<InstallBloc>();
    const auto localInstalls = firstScreen->get<LocalInstallBloc>();
    // Both have to exist before they are compared: a missing service would also differ from a
    // present one, and the last check would pass without showing two separate services.
    ASSERT_NE(installs->importInstallService(), nullptr);
    ASSERT_NE(localInstalls->importInstallService(), nullptr);
    EXPECT_NE(installs->importInstallService(), localInstalls->importInstallService());
}

TEST_F(RootProvidersScopeTest, AudioServiceHasOneInitBeforeAnyScreenReadsIt)
{
    auto observer = std::make_shared<RecordingObserver>();
    // The observer is set for all holders through a static call, so it has to be in place before
    // the start in order to see the events added there. It is taken away straight after, which
    // leaves out whatever the lookup below adds and keeps it from recording the holders of later
    // tests.
    BlocBase::setObserver(observer);
    harness.start();
    BlocBase::setObserver(nullptr);

    // Exactly one: none would mean that the holder waits for a screen to set it going, two that it
    // is initialised twice.
    EXPECT_EQ(observer->events.count(QStringLiteral("AudioServiceBloc|AudioServiceInit")), 1);
    const auto audio = harness.get<AudioServiceBloc>();
    EXPECT_TRUE(harness.runUntil(
        [&audio] { return std::holds_alternative<AudioServicePausedState>(audio->state()); }));
}

TEST_F(RootProvidersScopeTest, DisposalClosesEveryHolderMadeOnceInReverseOrder)
{
    harness.start();
    // Adds holders that the start leaves out, on purpose not in table order: B24 is asked for
    // before B23, B4 and B18. The closing order expected below still follows the table.
    harness.get<UpdateOrchestrationBloc>();
    harness.get<LocalInstallBloc>();
    harness.get<RelocatonInfoCubit>();
    harness.get<UserBloc>();
    // A weak pointer, as a shared one would keep the settings alive beyond the disposal and the
    // last check could not succeed. The temporary that get returns is gone at the end of this
    // statement.
    std::weak_ptr<SceneDetailsConfig> settings = harness.get<SceneDetailsConfig>();
    QStringList made;
    QStringList closed;
    for (const Expected& expected : rootRows()) {
        // The order of the conditions and the call matters. An empty holder function must not be
        // called, and calling it for a row that is not made would create the holder, so isMade is
        // asked first.
        if (expected.row.holder && expected.row.isMade(harness)) {
            const std::shared_ptr<BlocBase> holder = expected.row.holder(harness);
            // Prepending turns table order into closing order: with B1, B5 and B6 made, the list
            // reads B6, B5, B1.
            made.prepend(holder->typeName());
            // The lambda captures the name and not the holder, and the local pointer ends with
            // this turn of the loop, so the test itself keeps no holder alive during the disposal.
            QObject::connect(
                holder.get(), &BlocBase::closed, [&closed, name = holder->typeName()] { closed << name; });
        }
    }
    // Two empty lists would compare equal, so the order check needs a lower bound. The lookups
    // above name only four holders; the others come from the start or were made along with those
    // lookups.
    ASSERT_GE(made.size(), 15);

    // Disposed of twice on purpose: a holder that closed again would add its name a second time,
    // and the lists would differ.
    harness.root().dispose();
    harness.root().dispose();
    harness.settle();

    EXPECT_EQ(closed, made);
    EXPECT_TRUE(settings.expired());
}

TEST(RootProvidersEnvironment, EnvironmentHolderStartsInTheStoredEnvironment)
{
    // Has a harness of its own, because the fixture's is already built with the default options by
    // the time a test body runs.
    AppHarness harness({ .environment = EnvironmentKey::staging });
    harness.start();
    EXPECT_EQ(harness.get<OrrinEnvironmentCubit>()->state(), EnvironmentKey::staging);
}

class RefusingPrompt final : public IVersionCheckPrompt {
public:
    // Ignores its arguments and answers no at once, so the check gets its refusal without a dialog
    // or a person.
    QCoro::Task<bool> ask(QObject*, QString, QString) override { co_return false; }
};

TEST_F(RootProvidersScopeTest, VersionCheckBuiltFromTheScopeRefusesAnOutdatedVersion)
{
    harness.start();
    ScriptedResponse config;
    // The adjacent literals join into one YAML text, so the spaces after each line break are its
    // nesting. The entry for 1.0.0 names 1.2.0 as the last valid version.
    config.body = "meta: {version: \"1\", type: config}\n"
                  "config:\n  version:\n    1.0.0: {last_valid_version: \"1.2.0\"}\n";
    harness.contentHost().setResponse(
        "GET", QString::fromLatin1(SRServerConfigProvider::kConfigPath), config);

    // The last argument supplies the running version in place of the program's real one. With
    // 1.0.0 the check finds the entry above, which asks for 1.2.0; 1.0.0 is older, so the prompt
    // is asked, and its no makes the check fail.
    SRStartupCheckVersion check(harness.get<OrrinEnvironmentCubit>()->dataProvider(),
        ServiceLocator::instance().get<ISRSIH>(), harness.get<IHttpClient>(),
        std::make_shared<RefusingPrompt>(), [] { return QStringLiteral("1.0.0"); });

    EXPECT_FALSE(waitForTask(check.doPerformCheck()));
    EXPECT_EQ(check.requiredVersion(), "1.2.0");
    // A single request shows that the check took its configuration from this host, and fetched it
    // once.
    EXPECT_EQ(
        harness.contentHost().requestsTo(QString::fromLatin1(SRServerConfigProvider::kConfigPath)).size(), 1);
}

TEST(RootProvidersWithoutEngine, LocalsPlaybackFactoryRaisesAndOffersNothing)
{
    AppHarness harness({ .withEngine = false });
    harness.start();

    EXPECT_THROW(harness.get<LocalsPlaybackFactory>(), KesaEngineNotCreatedException);
    // A lookup that throws must leave no entry behind. The second attempt then raises the same
    // exception again, instead of handing out an empty or half-built factory.
    EXPECT_FALSE(harness.isMade<LocalsPlaybackFactory>());
    EXPECT_THROW(harness.get<LocalsPlaybackFactory>(), KesaEngineNotCreatedException);
}

TEST_F(RootProvidersScopeTest, StopLeavesNoEngineReportUnreleased)
{
    harness.start();
    harness.get<SelectionManagerBloc>();
    // Lets a second of virtual time pass, so that the stop meets a program that has been running
    // and not one that was only just put together.
    harness.advance(std::chrono::seconds(1));

    harness.stop();

    // Compared as an optional, so a stop that gives no count at all fails here just as a count
    // above zero does.
    EXPECT_EQ(harness.unreleasedAtStop(), std::optional<int>(0));
}

} // namespace
