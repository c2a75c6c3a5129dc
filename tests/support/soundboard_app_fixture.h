#pragma once

// The soundboard over the program's real wiring. Derive a test fixture from SoundboardAppFixture;
// its SetUp leaves:
//   - the application harness started (`m_harness`: a temp profile, the engine stand-in brought
//     up by the engine start-up over the profile's content folder, the encrypted database opened
//     by the database start-up, preferences, the media holder on the test's session bus, virtual
//     time that `advance` moves with the stand-in), with the installed content in that folder and
//     database, the universes "Sea", "Hills" and "Void", the board preset `soundboard::preset()`
//     in "Sea", a music map for every location and situation and the shipped configuration;
//   - the root scope built by the root providers, from which the fixture's pointers to the
//     application-wide objects the tests read come (`m_audioService`, `m_selectionManager` ...);
//     the configuration is loaded as the home page loads it;
//   - the screen's holders with a real `EditModeBloc`.
// Then:
//   - `appScope()`: below the root scope, what the application object and the home page add for
//     the soundboard (the wake lock, the edit mode's dialogs, the soundboard's inputs) and the
//     screen's holders. A `SoundboardScreen` built on it makes its own screen holders, which hide
//     the fixture's; the view layer's own objects (`ISoundboardMessages`, `PageViewCubit`) are the
//     test's to add to the returned scope;
//   - `selectBoard()`: selects the universe and the board preset and waits for the selected state;
//   - `mountBody()`: the body's holders for the selected state; `bodyScope()` offers them below
//     `appScope()`, for views that sit inside the body;
//   - `nextStart()`: closes everything, stops the harness (the root scope disposed, the engine
//     unloaded) and starts it again over the same profile, as the next start of the program does
//     (the test then adds the recover event).

#include "support/app_harness.h"
#include "support/engine_time.h"
#include "support/installed_content_fixture.h"
#include "support/log_capture.h"
#include "support/selection_stack_fixture.h"
#include "support/soundboard_fixture.h"
#include "support/test_exception_handler.h"

#include "common/blocs/configuration/configuration_bloc.h"
#include "common/blocs/kesa_integration/kesa_integration_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/repositories/universe/i_universe_repository.h"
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
#include "utils/service_locator/service_locator.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <QTest>

#include <memory>
#include <stdexcept>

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

class SoundboardAppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_harness.startUp();
        installBoard();
        start();
    }

    void TearDown() override
    {
        closeScreen();
        m_harness.stop();
    }

    // What the content installation leaves: the model files in the content folder, the aliases,
    // the universes, the board preset, its music map and the configuration.
    void installBoard()
    {
        ServiceLocator& locator = ServiceLocator::instance();
        InstalledContentFixture::installContent(
            locator.get<IAssetFileManager>()->resourcesDirectoryPath(), *DbAliasDataProvider::instance());
        DbUniverseDataProvider universes;
        library::storeUniverses(universes);
        waitForTask(
            DbPresetDataDataprovider().create(m_boardPreset.data().uuid().uuid(), m_boardPreset.data()));
        soundboard::storeMusicMap(*DbLocSitMusicDataProvider::instance());
        waitForTask(ConfigurationRepository(std::make_shared<DbConfigurationDataProvider>()).load());
    }

    // The root scope over what the start-up left, the objects the tests read taken from it, and
    // the screen's holders.
    void start()
    {
        m_harness.buildRoot();
        const AppScope& app = *m_harness.scope();
        m_audioService = app.get<AudioServiceBloc>();
        m_exceptionOccurred = app.get<SRExceptionOccurredCubit>();
        m_selectionManager = app.get<SelectionManagerBloc>();
        app.get<SuspendService>();
        m_presetBloc = app.get<PresetBloc>();
        m_sceneBloc = app.get<SceneBloc>();
        m_assetMetadataBloc = app.get<AssetMetadataBloc>();
        m_recoverService = app.get<RecoverService>();
        m_situations = app.get<SituationRepository>();
        m_facade = app.get<AssetMetadataRepositoriesFacade>();
        // The home page loads the configuration each time it is built.
        app.get<ConfigurationBloc>()->add(ConfigurationLoadEvent());
        // The media session registers on the bus, which answers from outside the event loop's turn.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return std::holds_alternative<AudioServicePausedState>(m_audioService->state()); },
            5000));
        settle();
        makeScreenHolders();
    }

    void makeScreenHolders()
    {
        const AppScope& app = *m_harness.scope();
        m_editMode = std::make_unique<EditModeBloc>(app.get<IAliasRepository>(), *m_selectionManager,
            *m_presetBloc, m_dialogs, app.get<ISceneRepository>(), *app.get<ITimeoutScheduler>());
        m_soundPlaybackSelection = std::make_unique<SoundPlaybackSelectionCubit>();
        m_currentPlayingSoundList = std::make_unique<CurrentPlayingSoundListCubit>();
        m_musicInfoDisplay = std::make_unique<MusicInfoDisplayBloc>();
        settle();
    }

    // The inputs as the program gathers them from the root scope.
    SoundboardAppInputs appInputs() { return *SoundboardAppInputs::fromScope(*m_harness.scope()); }

    SoundboardScreenInputs screenInputs()
    {
        return { .editMode = *m_editMode,
            .soundPlaybackSelection = *m_soundPlaybackSelection,
            .currentPlayingSoundList = *m_currentPlayingSoundList,
            .musicInfoDisplay = *m_musicInfoDisplay };
    }

    // The root scope with what the application object and the home page add for the soundboard,
    // and the screen's inputs; without `withAppInputs` the body's inputs are left to the screen,
    // as in the program.
    std::shared_ptr<AppScope> appScope(bool withAppInputs = true)
    {
        using soundboard::borrow;
        auto scope = m_harness.childScope();
        // The lock the media holder switches, as the application object offers it.
        scope->provide<IWakeLock>(m_audioService->wakeLock());
        scope->provide<IEditModeDialogs>(borrow(m_dialogs));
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

    // Lets the selection manager reach its selected state and the content finish loading, which
    // takes the loading screen's minimum time.
    void waitForSelection()
    {
        const auto ready = [this] {
            return std::holds_alternative<SelectionManagerSelectedState>(m_selectionManager->state())
                && std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadataBloc->state());
        };
        settle();
        for (int i = 0; i < 50 && !ready(); ++i) {
            advance(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(ready());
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

    // The program's next start over the same files: the engine is unloaded, the body and the
    // screen's holders close, the harness stops (the application's holders close) and starts
    // again: the start-up components, then the root scope.
    void nextStart()
    {
        m_harness.get<KesaIntegrationBloc>()->add(KesaIntegrationUnload());
        settle();
        closeScreen();
        m_harness.stop();
        // The next start's stand-in begins afresh: nothing may be left of this one.
        EXPECT_EQ(m_harness.unreleasedAtStop(), std::optional<int>(0));
        m_harness.startUp();
        start();
    }

    // Closes the body and the screen's holders in reverse order, and lets go of the application's
    // objects, which the root scope closes when the harness stops.
    void closeScreen()
    {
        if (m_body) {
            m_body->close();
            m_body.reset();
        }
        closeAndReset(m_musicInfoDisplay);
        closeAndReset(m_currentPlayingSoundList);
        closeAndReset(m_soundPlaybackSelection);
        closeAndReset(m_editMode);
        m_facade.reset();
        m_situations.reset();
        m_recoverService.reset();
        m_assetMetadataBloc.reset();
        m_sceneBloc.reset();
        m_presetBloc.reset();
        m_selectionManager.reset();
        m_exceptionOccurred.reset();
        m_audioService.reset();
        settle();
    }

    void advance(std::chrono::milliseconds elapsed) { m_harness.advance(elapsed); }
    void settle() { m_harness.settle(); }

    RecoverSnapshot storedSnapshot() { return waitForTask(m_recoverService->snapshot()); }

    Universe universe(const QString& tag) const
    {
        for (const Universe& stored : *m_harness.get<IUniverseRepository>()->universes()) {
            if (stored.tag() == tag) {
                return stored;
            }
        }
        throw std::logic_error("no such universe");
    }

    static std::shared_ptr<KesaPlaybackStack> stack(const QString& symbol)
    {
        return KesaEngine::instance()->playbackStackFactory().get(symbol);
    }

    static KesaHandle stackHandle(const KesaPlaybackStack& stack)
    {
        return static_cast<KesaHandle>(stack.nativeStack().handle()->handle());
    }

    template <typename Holder> static void closeAndReset(std::unique_ptr<Holder>& holder)
    {
        if (holder) {
            holder->close();
            holder.reset();
        }
    }

    // Developer mode, so that debug and trace lines are written too.
    tests::InitialisedLogCapture m_log { true };
    tests::TestExceptionHandler m_handler;
    // No banner host: nothing here starts a web view.
    tests::AppHarness m_harness { tests::AppHarness::Options { .withBannerHost = false } };
    Preset m_boardPreset = soundboard::preset();
    soundboard::ClosedDialogs m_dialogs;

    // The application's objects, as the root scope made them.
    std::shared_ptr<AudioServiceBloc> m_audioService;
    std::shared_ptr<SRExceptionOccurredCubit> m_exceptionOccurred;
    std::shared_ptr<SelectionManagerBloc> m_selectionManager;
    std::shared_ptr<PresetBloc> m_presetBloc;
    std::shared_ptr<SceneBloc> m_sceneBloc;
    std::shared_ptr<AssetMetadataBloc> m_assetMetadataBloc;
    std::shared_ptr<RecoverService> m_recoverService;
    std::shared_ptr<SituationRepository> m_situations;
    std::shared_ptr<AssetMetadataRepositoriesFacade> m_facade;

    std::unique_ptr<EditModeBloc> m_editMode;
    std::unique_ptr<SoundPlaybackSelectionCubit> m_soundPlaybackSelection;
    std::unique_ptr<CurrentPlayingSoundListCubit> m_currentPlayingSoundList;
    std::unique_ptr<MusicInfoDisplayBloc> m_musicInfoDisplay;
    std::unique_ptr<SoundboardBodyHolders> m_body;
};

} // namespace sonorell::testing
