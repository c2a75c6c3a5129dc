#pragma once

// The soundboard over the program's real holder chain. Derive a test fixture from
// SoundboardAppFixture; its SetUp leaves:
//   - the encrypted database opened by the database start-up (`DbStartup`) with the installed
//     content, the board preset `soundboard::preset()` stored in the universe "Sea", a music map for
//     every location and situation and the shipped configuration;
//   - the engine stand-in started by the integration service, preferences in a temp folder, the
//     media holder on the test's session bus, virtual time (`advance` moves it with the stand-in);
//   - the application-wide holders the soundboard and its panels use, built in the root
//     provider's order (`makeAppHolders`; the account, download, install and update holders over
//     the back end are not made), and the screen's holders with a real `EditModeBloc`.
// Then:
//   - `appScope()`: a scope with those holders, the repositories and services, and the screen's
//     inputs, as the soundboard screen and its children look them up. A `SoundboardScreen` built
//     on it makes its own screen holders, which hide the fixture's; the view layer's own objects
//     (`ISoundboardMessages`, `PageViewCubit`) are the test's to add to the returned scope;
//   - `selectBoard()`: selects the universe and the board preset and waits for the selected state;
//   - `mountBody()`: the body's holders for the selected state; `bodyScope()` offers them below
//     `appScope()`, for views that sit inside the body;
//   - `nextStart()`: closes everything, unloads the engine and builds it all again over the same
//     files, as the next start of the program does (the test then adds the recover event).

#include "support/selection_stack_fixture.h"
#include "support/soundboard_fixture.h"

#include "common/blocs/category/category_bloc.h"
#include "common/blocs/configuration/configuration_bloc.h"
#include "common/blocs/kesa_integration/kesa_integration_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"
#include "common/constants/environment_constants.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/services/environment/selected_environment_key_data_provider.h"
#include "core/global_data/global_data.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/edit_mode/i_edit_mode_dialogs.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "utils/instance_cache/app_scope.h"

#include <QTest>

#include <memory>

namespace sonorell::testing {

namespace soundboard {

// An object owned elsewhere, offered through a scope.
template <typename T> std::shared_ptr<T> borrow(T& object)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// The board is shown; every dialog is closed without an answer.
class ClosedDialogs : public IEditModeDialogs {
public:
    bool isScreenShown() const override { return true; }
    QCoro::Task<bool> showQuitDialog() override { co_return false; }
    QCoro::Task<std::optional<SaveChoice>> showSaveDialog(QString, bool) override { co_return std::nullopt; }
    void openSaveAsDialog(QString, EditModeBloc&, PresetBloc&) override { }
};

} // namespace soundboard

class SoundboardAppFixture : public SelectionStackFixture {
protected:
    void SetUp() override
    {
        AudioService::resetForTesting();
        DefaultAudioHandler::resetForTesting();
        SelectionStackFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        installBoard();
        makeAppHolders();
        makeScreenHolders();
    }

    void TearDown() override
    {
        closeAll();
        AudioService::resetForTesting();
        DefaultAudioHandler::resetForTesting();
        setDbKey({});
        GlobalData::instance().filePaths.databasePath.clear();
        SelectionStackFixture::TearDown();
    }

    // The database start-up over the profile's support folder, as every start runs it.
    void openDatabase() override
    {
        setDbKey(tests::TempDb::key());
        waitForTask(m_preferences.load());
        ServiceLocator::instance().registerSingleton<ISelectedEnvironmentKeyDataProvider>(
            std::make_shared<SelectedEnvironmentKeyDataProvider>(soundboard::borrow(m_preferences)));
        waitForTask(DbStartup().start());
    }

    // What the content installation leaves beyond the aliases: the board preset, its music map and
    // the configuration.
    void installBoard()
    {
        waitForTask(m_presetDataProvider->create(m_boardPreset.data().uuid().uuid(), m_boardPreset.data()));
        auto rows = std::make_shared<DbLocSitMusicDataProvider>(db());
        soundboard::storeMusicMap(*rows);
        waitForTask(ConfigurationRepository(std::make_shared<DbConfigurationDataProvider>()).load());
    }

    // The application-wide holders in the root provider's order, with the repositories and
    // services they and the soundboard take.
    void makeAppHolders()
    {
        m_aliasRepository = std::make_shared<AliasRepository>(m_aliases);
        m_locSitMusic
            = std::make_shared<LocSitMusicRepository>(std::make_shared<DbLocSitMusicDataProvider>(db()));
        m_configurationRepository
            = std::make_shared<ConfigurationRepository>(std::make_shared<DbConfigurationDataProvider>());
        m_localsFactory = std::make_shared<LocalsPlaybackFactory>(stack(QStringLiteral("locals")));

        m_kesaIntegration = std::make_unique<KesaIntegrationBloc>(m_service);
        m_audioService = std::make_unique<AudioServiceBloc>(m_wakeLock);
        m_audioService->add(AudioServiceInit());
        makeDemoMode();
        m_sysGestureExclusion = std::make_unique<SysGestureExclusionBloc>();
        m_configurationBloc = std::make_unique<ConfigurationBloc>(m_configurationRepository);
        m_configurationBloc->add(ConfigurationLoadEvent());
        m_universeBloc = std::make_unique<UniverseBloc>(m_universeRepository);
        m_presetBloc = std::make_unique<PresetBloc>(
            m_presetRepository, m_presetService, m_sceneRepository, *m_universeBloc);
        m_categoryBloc = std::make_unique<CategoryBloc>(*m_presetBloc, m_presetRepository);
        m_skinBloc = std::make_unique<SkinBloc>(m_skinRepository);
        // No minimum load time: the holders' waits, not the loading screen, are what runs here.
        m_assetMetadataBloc = std::make_unique<AssetMetadataBloc>(
            m_facade, m_timers, *m_timers, m_storage, std::chrono::milliseconds(0));
        m_musicStyle = std::make_unique<MusicStyleCubit>();
        m_sceneBloc = std::make_unique<SceneBloc>(*m_presetBloc, m_sceneRepository);
        m_selectionManager
            = std::make_unique<SelectionManagerBloc>(*m_assetMetadataBloc, *m_demoModeBloc, *m_presetBloc,
                m_recoverService, *m_sceneBloc, m_situations, *m_skinBloc, *m_universeBloc, *m_timers);
        m_suspendService = std::make_unique<SuspendService>(*m_selectionManager, *m_presetService, *m_timers);
        // The media session registers on the bus, which answers from outside the event loop's turn.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return std::holds_alternative<AudioServicePausedState>(m_audioService->state()); },
            5000));
        settle();
    }

    void makeScreenHolders()
    {
        m_editMode = std::make_unique<EditModeBloc>(
            m_aliasRepository, *m_selectionManager, *m_presetBloc, m_dialogs, m_sceneRepository, *m_timers);
        m_soundPlaybackSelection = std::make_unique<SoundPlaybackSelectionCubit>();
        m_currentPlayingSoundList = std::make_unique<CurrentPlayingSoundListCubit>();
        m_musicInfoDisplay = std::make_unique<MusicInfoDisplayBloc>();
        settle();
    }

    SoundboardAppInputs appInputs()
    {
        return { .audioService = *m_audioService,
            .presetBloc = *m_presetBloc,
            .sceneBloc = *m_sceneBloc,
            .selectionManager = *m_selectionManager,
            .exceptionOccurred = m_exceptionOccurred,
            .recoverService = m_recoverService,
            .situations = soundboard::borrow(m_situations),
            .aliasRepository = m_aliasRepository,
            .locSitMusicRepository = m_locSitMusic,
            .assets = m_facade,
            .localsPlaybackFactory = m_localsFactory,
            .configuration = m_configurationRepository->configuration(),
            .clock = m_timers,
            .scheduler = *m_timers };
    }

    SoundboardScreenInputs screenInputs()
    {
        return { .editMode = *m_editMode,
            .soundPlaybackSelection = *m_soundPlaybackSelection,
            .currentPlayingSoundList = *m_currentPlayingSoundList,
            .musicInfoDisplay = *m_musicInfoDisplay };
    }

    // Everything the application offers down the UI tree, and the screen's inputs; without
    // `withAppInputs` the application's objects stand one by one, as the program's scopes offer them.
    std::shared_ptr<AppScope> appScope(bool withAppInputs = true)
    {
        using soundboard::borrow;
        auto scope = std::make_shared<AppScope>();
        scope->provide(borrow(*m_kesaIntegration));
        scope->provide(borrow(*m_audioService));
        scope->provide(borrow(*m_demoModeBloc));
        scope->provide(borrow(*m_sysGestureExclusion));
        scope->provide(borrow(*m_configurationBloc));
        scope->provide(borrow(*m_universeBloc));
        scope->provide(borrow(*m_presetBloc));
        scope->provide(borrow(*m_categoryBloc));
        scope->provide(borrow(*m_skinBloc));
        scope->provide(borrow(*m_assetMetadataBloc));
        scope->provide(borrow(*m_musicStyle));
        scope->provide(borrow(*m_sceneBloc));
        scope->provide(borrow(*m_selectionManager));
        scope->provide(borrow(*m_suspendService));
        scope->provide(borrow(m_exceptionOccurred));
        scope->provide(borrow(m_recoverService));
        scope->provide<ISituationRepository>(borrow(m_situations));
        scope->provide<IAliasRepository>(m_aliasRepository);
        scope->provide<ISceneRepository>(m_sceneRepository);
        scope->provide<ILocSitMusicRepository>(m_locSitMusic);
        scope->provide<IConfigurationRepository>(m_configurationRepository);
        scope->provide(m_facade);
        scope->provide(m_localsFactory);
        scope->provide<IEditModeDialogs>(borrow(m_dialogs));
        scope->provide<IWakeLock>(m_wakeLock);
        if (withAppInputs) {
            scope->provide(std::make_shared<SoundboardAppInputs>(appInputs()));
        }
        scope->provide(borrow(*m_editMode));
        scope->provide(borrow(*m_soundPlaybackSelection));
        scope->provide(borrow(*m_currentPlayingSoundList));
        scope->provide(borrow(*m_musicInfoDisplay));
        scope->provide(std::make_shared<SoundboardScreenInputs>(screenInputs()));
        return scope;
    }

    // Selects the universe "Sea" and the board preset, starting from the stored snapshot when
    // `keepSnapshot`; the content is then loaded on the engine.
    const SelectionManagerSelectedState& selectBoard(bool keepSnapshot = false)
    {
        m_selectionManager->add(
            SelectionManagerSelectEvent(universe(library::kSea), m_boardPreset, keepSnapshot));
        waitForSelection();
        return std::get<SelectionManagerSelectedState>(m_selectionManager->state());
    }

    // Lets the selection manager reach its selected state.
    void waitForSelection()
    {
        for (int i = 0;
             i < 50 && !std::holds_alternative<SelectionManagerSelectedState>(m_selectionManager->state());
             ++i) {
            advance(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(std::holds_alternative<SelectionManagerSelectedState>(m_selectionManager->state()));
    }

    // The body for the selection manager's selected state, as the screen mounts it.
    SoundboardBodyHolders& mountBody()
    {
        m_body = std::make_unique<SoundboardBodyHolders>(
            std::get<SelectionManagerSelectedState>(m_selectionManager->state()), appInputs(),
            screenInputs());
        settle();
        return *m_body;
    }

    // The body's holders below `appScope()`.
    std::shared_ptr<AppScope> bodyScope()
    {
        using soundboard::borrow;
        auto scope = std::make_shared<AppScope>(appScope());
        scope->provide(borrow(*m_body));
        scope->provide(borrow(m_body->localSelection()));
        scope->provide(borrow(m_body->globalSelection()));
        scope->provide(borrow(m_body->situation()));
        scope->provide(borrow(m_body->situationButton()));
        scope->provide(borrow(m_body->localButton()));
        scope->provide(borrow(m_body->musicRepeatMode()));
        scope->provide(borrow(m_body->favorite()));
        scope->provide(borrow(m_body->musicSelection()));
        scope->provide(borrow(m_body->soundSelection()));
        scope->provide(borrow(m_body->volumeControls()));
        scope->provide(borrow(m_body->combat()));
        scope->provide(borrow(m_body->includeOtherUniverses()));
        scope->provide(borrow(m_body->playbackControls()));
        return scope;
    }

    // The program's next start over the same files: the body, the screen's and the application's
    // holders close, the engine is unloaded, then the database start-up, the engine start-up and
    // the holders run again.
    void nextStart()
    {
        m_kesaIntegration->add(KesaIntegrationUnload());
        settle();
        closeAll();
        m_service.reset();
        m_localsFactory.reset();
        m_aliasRepository.reset();
        m_locSitMusic.reset();
        m_configurationRepository.reset();
        m_facade.reset();
        m_skinRepository.reset();
        m_sceneRepository.reset();
        m_presetService.reset();
        m_presetRepository.reset();
        m_presetDataProvider.reset();
        m_universeRepository.reset();
        m_universeProvider.reset();
        m_aliases.reset();
        ServiceLocator::resetForTesting();
        SRTestManager::resetForTesting();
        AudioService::resetForTesting();
        DefaultAudioHandler::resetForTesting();

        openDatabase();
        m_aliases = std::make_shared<DbAliasDataProvider>();
        makeRepositories();
        m_service = std::make_shared<KesaIntegrationService>(m_assets);
        load();
        makeAppHolders();
        makeScreenHolders();
    }

    // Closes the body, the screen's holders and the application's, each group in reverse order.
    void closeAll()
    {
        if (m_body) {
            m_body->close();
            m_body.reset();
        }
        closeAndReset(m_musicInfoDisplay);
        closeAndReset(m_currentPlayingSoundList);
        closeAndReset(m_soundPlaybackSelection);
        closeAndReset(m_editMode);
        m_suspendService.reset();
        closeAndReset(m_selectionManager);
        closeAndReset(m_sceneBloc);
        closeAndReset(m_musicStyle);
        closeAndReset(m_assetMetadataBloc);
        closeAndReset(m_skinBloc);
        closeAndReset(m_categoryBloc);
        closeAndReset(m_presetBloc);
        closeAndReset(m_universeBloc);
        closeAndReset(m_configurationBloc);
        closeAndReset(m_sysGestureExclusion);
        closeAndReset(m_demoModeBloc);
        closeAndReset(m_audioService);
        closeAndReset(m_kesaIntegration);
        settle();
    }

    void advance(std::chrono::milliseconds elapsed) { advanceEngineAndTimers(*m_timers, elapsed); }

    RecoverSnapshot storedSnapshot() { return waitForTask(m_recoverService.snapshot()); }

    template <typename Holder> static void closeAndReset(std::unique_ptr<Holder>& holder)
    {
        if (holder) {
            holder->close();
            holder.reset();
        }
    }

    void makeDemoMode()
    {
        m_demoModeBloc = std::make_unique<DemoModeBloc>(std::make_shared<UnusedDownloadService>(),
            m_presetDataProvider, m_storage, std::make_shared<InvalidLinkParser>());
    }

    Preset m_boardPreset = soundboard::preset();
    std::shared_ptr<IWakeLock> m_wakeLock = std::make_shared<soundboard::NoWakeLock>();
    soundboard::ClosedDialogs m_dialogs;
    SRExceptionOccurredCubit m_exceptionOccurred;
    std::shared_ptr<AliasRepository> m_aliasRepository;
    std::shared_ptr<LocSitMusicRepository> m_locSitMusic;
    std::shared_ptr<ConfigurationRepository> m_configurationRepository;
    std::shared_ptr<LocalsPlaybackFactory> m_localsFactory;

    std::unique_ptr<KesaIntegrationBloc> m_kesaIntegration;
    std::unique_ptr<AudioServiceBloc> m_audioService;
    std::unique_ptr<SysGestureExclusionBloc> m_sysGestureExclusion;
    std::unique_ptr<ConfigurationBloc> m_configurationBloc;
    std::unique_ptr<CategoryBloc> m_categoryBloc;
    std::unique_ptr<MusicStyleCubit> m_musicStyle;
    std::unique_ptr<SelectionManagerBloc> m_selectionManager;
    std::unique_ptr<SuspendService> m_suspendService;

    std::unique_ptr<EditModeBloc> m_editMode;
    std::unique_ptr<SoundPlaybackSelectionCubit> m_soundPlaybackSelection;
    std::unique_ptr<CurrentPlayingSoundListCubit> m_currentPlayingSoundList;
    std::unique_ptr<MusicInfoDisplayBloc> m_musicInfoDisplay;
    std::unique_ptr<SoundboardBodyHolders> m_body;
};

} // namespace sonorell::testing
