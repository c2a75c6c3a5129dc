/*
 * Runs the global selection bloc against a simulated engine and virtual timers and checks the
 * selection, the stored recover snapshot, the playing list and the engine's volumes and
 * parameters. SetUp builds eighteen globals and their repository, make() creates the bloc from a
 * snapshot, and add() sends an event and drains the queue, so a test can look at the results right
 * after it. Fades and destruction need virtual time, which the tests move with advance(). make()
 * has to run before any helper that touches the bloc.
 */
#include "common/entities/entity_fixture.h"
#include "support/engine_time.h"
#include "support/flat_layer.h"
#include "support/log_capture.h"
#include "support/stack_fixture.h"
#include "support/virtual_timers.h"

#include "common/blocs/scene/scene_state.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/entities/global.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/services/playback_factory/globals_playback_factory.h"
#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/fixture_repositories.h"
#include "features/soundboard/blocs/scene_state_source.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace sonorell::testing {
namespace {

const QUuid kWind { QStringLiteral("44444444-5555-4666-8777-888888888901") };
const QUuid kBirds { QStringLiteral("44444444-5555-4666-8777-888888888902") };
constexpr int kGlobals = 18;

SceneStates appliedScene(QStringList codes, double globalsIntensity)
{
    return selectedSceneState(
        Parameters({ .globalsProductionCodes = std::move(codes), .globalsIntensity = globalsIntensity }));
}

QString code(int i)
{
    return QStringLiteral("G-%1").arg(i);
}

// Eighteen globals on two pages of a "Globals" stack of the stand-in. Global 0 has the layers 0,
// 1 and 3 (no 2); every other one the layers 0 to 3. The target curve is flat at 0.8.
class GlobalSelectionBlocTest : public StackFixture {
protected:
    static constexpr double kTarget = 0.8;

    void SetUp() override
    {
        StackFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // code below would go on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        m_log = std::make_unique<tests::InitialisedLogCapture>(true);
        waitForTask(m_preferences.load());
        m_stack = createStack(QStringLiteral("Globals"));
        loadPages(*m_stack, QStringLiteral("globals.kesamodel"), { kWind, kBirds });
        m_factory = std::make_shared<GlobalsPlaybackFactory>(m_stack);
        GlobalList globals;
        for (int i = 0; i < kGlobals; ++i) {
            std::vector<Layer> layers;
            for (int slot = 0; slot < 4; ++slot) {
                // Skipping slot 2 for global 0 leaves a hole between layers 1 and 3, which the
                // layer volume test relies on. The second argument grows with the slot, from 0.1
                // for slot 0 to 0.4 for slot 3.
                if (i != 0 || slot != 2) {
                    layers.push_back(tests::flatLayer(slot, 0.1 * (slot + 1)));
                }
            }
            const QString id = QStringLiteral("glo-%1").arg(i);
            GlobalAsset asset(variant(id, id), UuidValue(text(i % 2 == 0 ? kWind : kBirds)),
                QStringLiteral("Global %1").arg(i), std::move(layers));
            globals << std::make_shared<Global>(
                typedAlias<GlobalAlias>(code(i), QStringLiteral("Global %1").arg(i), std::move(asset)));
        }
        m_repository = std::make_shared<FixtureGlobals>(globals);
    }
    void TearDown() override
    {
        if (m_bloc) {
            // Closed and freed while the timers, recover service and scene source it was given are
            // still there, and before the base fixture's own teardown.
            m_bloc->close();
            m_bloc.reset();
        }
        setDetachedErrorSink({});
        StackFixture::TearDown();
    }

    void make(RecoverSnapshot snapshot = {})
    {
        // Aliasing constructor with an empty owner: the pointer shares the timers as a clock but
        // never deletes them, so m_timers has to outlive the bloc.
        const std::shared_ptr<const IClock> clock(std::shared_ptr<void>(), &m_timers);
        const TargetCurves defaults = TargetCurves::defaults();
        // Only the globals curve is replaced; its flat 0.8 makes the expected volume the same at
        // each intensity.
        const TargetCurves curves(
            defaults.music(), defaults.combatMusic(), defaults.locals(), tests::flatCurve(kTarget));
        // The recover service holds the same snapshot the bloc starts from, so storedCodes() reads
        // the snapshot's own codes until others are stored.
        waitForTask(m_recover.store(snapshot));
        m_bloc = std::make_unique<GlobalSelectionBloc>(m_repository, m_factory, AppPlaybackConfig::defaults(),
            curves, m_recover, snapshot, m_scenes, clock, m_timers);
        m_subscription
            = m_bloc->listen([this](const GlobalSelectionState& state) { m_states.push_back(state); });
        tests::drainEvents();
    }

    void add(GlobalSelectionEvents event)
    {
        // Draining runs the handler but leaves virtual time where it is, so fades have not moved
        // when this returns.
        m_bloc->add(std::move(event));
        tests::drainEvents();
    }

    void advance(std::chrono::milliseconds elapsed) { advanceEngineAndTimers(m_timers, elapsed); }

    // The position in the list equals the number in the code, so global(5) has the code G-5. i has
    // to be below kGlobals.
    std::shared_ptr<Global> global(int i) const { return m_repository->globals()[i]; }

    QStringList selectedCodes() const
    {
        QStringList codes;
        for (const auto& g : m_bloc->state().selectedGlobals()) {
            codes << g->alias().aliasModel().aliasProductionCode();
        }
        return codes;
    }

    QStringList storedCodes() { return waitForTask(m_recover.snapshot()).globals; }

    static QList<float> layerVolumes(const std::shared_ptr<KesaPagePlayback>& playback)
    {
        float volumes[8] = {};
        const int count = KESASIM(kesasim_playback_layer_volumes)(playback->handle(), volumes, 8);
        QList<float> result;
        for (int i = 0; i < std::min(count, 8); ++i) {
            result << volumes[i];
        }
        return result;
    }

    static bool selected(const std::shared_ptr<KesaPagePlayback>& playback)
    {
        return playback && KESASIM(kesasim_playback_selected)(playback->handle()) == 1;
    }

    // Half open: range(1, 17) gives G-1 to G-16, sixteen codes.
    static QStringList range(int from, int to)
    {
        QStringList codes;
        for (int i = from; i < to; ++i) {
            codes << code(i);
        }
        return codes;
    }

    void selectAll(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            add(GlobalSelectionGlobalSelected(global(i)));
        }
    }

    std::unique_ptr<tests::InitialisedLogCapture> m_log;
    QTemporaryDir m_folder;
    Preferences m_preferences { m_folder.filePath(QStringLiteral("prefs.json")) };
    RecoverService m_recover;
    tests::VirtualTimers m_timers;
    std::shared_ptr<KesaPlaybackStack> m_stack;
    std::shared_ptr<GlobalsPlaybackFactory> m_factory;
    std::shared_ptr<FixtureGlobals> m_repository;
    SceneStateSource m_scenes;
    std::unique_ptr<GlobalSelectionBloc> m_bloc;
    BlocBase::Subscription m_subscription;
    std::vector<GlobalSelectionState> m_states;
};

TEST_F(GlobalSelectionBlocTest, StateKeepsAtMostSixteenOldestFirstAndNamesThem)
{
    GlobalSelectionState state = GlobalSelectionState::initial(0.3);
    // One more than fits: adding global 16 pushes out global 0, the oldest, and keeps 1 to 16.
    for (int i = 0; i < 17; ++i) {
        state = state.withGlobal(global(i));
    }
    EXPECT_EQ(state.selectedGlobals().size(), 16);
    EXPECT_FALSE(state.isSelected(global(0)));
    EXPECT_TRUE(state.isSelected(global(16)));
    QList<std::shared_ptr<Global>> all;
    for (int i = 0; i < kGlobals; ++i) {
        all << global(i);
    }
    // A whole list is cut from the other end: of globals 0 to 17 the first sixteen stay, and 16
    // and 17 are dropped.
    EXPECT_EQ(state.withGlobals(all).selectedGlobals(), all.mid(0, 16));
    EXPECT_EQ(GlobalSelectionState::initial(0.3).withGlobal(global(1)).withGlobal(global(2)).toString(),
        QStringLiteral("GlobalSelectionState, selectedGlobals:, Global 1, Global 2"));
    EXPECT_DOUBLE_EQ(state.intensity(), 0.3);
}

TEST_F(GlobalSelectionBlocTest, RestoresTheSnapshotCutToSixteenAndTakesItsIntensity)
{
    RecoverSnapshot snapshot;
    snapshot.globalAmbienceIntensity = 0.25;
    // Twenty codes, of which the empty and the unknown one are skipped before the cut. Cutting
    // first would leave only fourteen of the sixteen places filled.
    snapshot.globals = QStringList { QString(), QStringLiteral("G-none") } + range(0, kGlobals);
    make(snapshot);
    EXPECT_EQ(selectedCodes(), range(0, 16));
    EXPECT_DOUBLE_EQ(m_bloc->state().intensity(), 0.25);
    EXPECT_FALSE(m_bloc->state().isPlaying());
    EXPECT_TRUE(m_bloc->state().playingPlaybacks().isEmpty());
}

TEST_F(GlobalSelectionBlocTest, WhileStoppedOnlySelectionAndSnapshotChange)
{
    make();
    selectAll(1, 4);
    add(GlobalSelectionGlobalUnselected(global(2)));
    EXPECT_EQ(selectedCodes(), (QStringList { code(1), code(3) }));
    EXPECT_EQ(storedCodes(), (QStringList { code(1), code(3) }));
    for (int i = 1; i < 4; ++i) {
        // playbacks() is empty for each of them, so selecting while stopped made nothing on the
        // engine, not even for the global taken out again.
        EXPECT_FALSE(global(i)->playback());
        EXPECT_TRUE(global(i)->playbacks().isEmpty());
    }
    EXPECT_TRUE(m_log->lines().filter(QStringLiteral("[selectAdaptive]")).isEmpty());
}

TEST_F(GlobalSelectionBlocTest, SeventeenthGlobalDropsTheOldestFadingItOutWhilePlaying)
{
    make();
    selectAll(0, 16);
    add(GlobalSelectionPlaybackStateChanged(true));
    // Held before the drop, because global(0)->playback() is null afterwards and the old playback
    // could no longer be checked through it.
    const auto oldest = global(0)->playback();
    ASSERT_TRUE(selected(oldest));
    EXPECT_EQ(m_bloc->state().playingPlaybacks().size(), 16);

    add(GlobalSelectionGlobalSelected(global(16)));
    EXPECT_EQ(selectedCodes(), range(1, 17));
    EXPECT_EQ(storedCodes(), range(1, 17));
    EXPECT_FALSE(global(0)->playback());
    EXPECT_FALSE(selected(oldest));
    EXPECT_TRUE(selected(global(16)->playback()));
    // The log line carries the engine handle, which ties the unselect to this playback and not to
    // another global's.
    EXPECT_FALSE(m_log->lines()
                     .filter(QStringLiteral("[unSelectAdaptive] ") + QString::number(oldest->handle()))
                     .isEmpty());
    EXPECT_FALSE(m_log->lines()
                     .filter(QStringLiteral("GlobalSelectionBloc"))
                     .filter(QStringLiteral("[selectAdaptive] "))
                     .isEmpty());
}

TEST_F(GlobalSelectionBlocTest, OneGlobalsLayerSumMeetsTheTargetAndAGapStaysOut)
{
    make();
    add(GlobalSelectionGlobalSelected(global(0)));
    const QList<QList<double>> volumes = m_bloc->balancedLayerVolumes(0.5);
    ASSERT_EQ(volumes.size(), 1);
    ASSERT_EQ(volumes[0].size(), 4);
    // The missing layer 2 keeps its place in the list as -1.0, so index 3 still means layer 3. The
    // other three volumes add up to the target of 0.8.
    EXPECT_DOUBLE_EQ(volumes[0][2], -1.0);
    EXPECT_NEAR(volumes[0][0] + volumes[0][1] + volumes[0][3], kTarget, 1e-9);

    add(GlobalSelectionPlaybackStateChanged(true));
    const QList<float> engine = layerVolumes(global(0)->playback());
    ASSERT_EQ(engine.size(), 4);
    EXPECT_NEAR(engine[0], volumes[0][0], 1e-5);
    EXPECT_NEAR(engine[3], volumes[0][3], 1e-5);

    // Two globals share the target: the root of their squared sums meets it.
    add(GlobalSelectionGlobalSelected(global(1)));
    const QList<QList<double>> two = m_bloc->balancedLayerVolumes(0.5);
    double squares = 0.0;
    for (const auto& layers : two) {
        double sum = 0.0;
        for (double v : layers) {
            // The -1.0 of global 0's gap counts as silence; added as it is, it would lower that
            // sum by 1. With two equal sums each would be 0.8 / sqrt(2), about 0.566.
            sum += v == -1.0 ? 0.0 : v;
        }
        squares += sum * sum;
    }
    EXPECT_NEAR(std::sqrt(squares), kTarget, 1e-9);
}

TEST_F(GlobalSelectionBlocTest, SceneReplacesTheSelectionThenSmoothsToItsIntensity)
{
    make();
    selectAll(0, 2);
    add(GlobalSelectionPlaybackStateChanged(true));
    const auto removed = global(0)->playback();

    // Twenty codes: the empty, the repeated and the unknown one fall out and G-1 to G-17 remain,
    // seventeen in all. The cut to sixteen then drops G-17, so the selection is G-1 to G-16.
    QStringList codes
        = QStringList { code(1), QString(), code(1), QStringLiteral("G-none") } + range(2, kGlobals);
    m_scenes.emitState(appliedScene(codes, 0.9));
    tests::drainEvents();
    EXPECT_EQ(selectedCodes(), range(1, 17));
    // Global 0 is not in the scene, so its playback is unselected, while global 5 was started by
    // the scene and carries 0.9 without any time passing.
    EXPECT_FALSE(selected(removed));
    EXPECT_TRUE(selected(global(5)->playback()));
    EXPECT_DOUBLE_EQ(m_bloc->state().intensity(), 0.9);
    EXPECT_FLOAT_EQ(
        KESASIM(kesasim_playback_parameter)(global(5)->playback()->handle(), "ga_intensity"), 0.9f);
    advance(std::chrono::milliseconds(2100));
    EXPECT_EQ(storedCodes(), range(1, 17));
}

TEST_F(GlobalSelectionBlocTest, AStartingGlobalTakesTheCurrentGlobalIntensity)
{
    const auto gaIntensity = [](const std::shared_ptr<Global>& g) {
        return KESASIM(kesasim_playback_parameter)(g->playback()->handle(), "ga_intensity");
    };
    RecoverSnapshot snapshot;
    snapshot.globalAmbienceIntensity = 0.3;
    snapshot.globals = QStringList { code(0) };
    make(snapshot);

    // Restored, then started with the transport; then one switched on while playing.
    add(GlobalSelectionPlaybackStateChanged(true));
    ASSERT_TRUE(selected(global(0)->playback()));
    EXPECT_FLOAT_EQ(gaIntensity(global(0)), 0.3f);
    add(GlobalSelectionGlobalSelected(global(1)));
    ASSERT_TRUE(selected(global(1)->playback()));
    EXPECT_FLOAT_EQ(gaIntensity(global(1)), 0.3f);
}

TEST_F(GlobalSelectionBlocTest, RepeatedPlayingFlagChangesNothing)
{
    make();
    add(GlobalSelectionGlobalSelected(global(1)));
    add(GlobalSelectionPlaybackStateChanged(true));
    const auto playback = global(1)->playback();
    // Counting the emitted states shows that the second flag emits nothing; the same playback
    // pointer and the single playback show that nothing was started twice.
    const std::size_t states = m_states.size();
    add(GlobalSelectionPlaybackStateChanged(true));
    EXPECT_EQ(m_states.size(), states);
    EXPECT_EQ(global(1)->playback(), playback);
    EXPECT_EQ(global(1)->playbacks().size(), 1);
}

TEST_F(GlobalSelectionBlocTest, StoppedPlaybacksLeaveThePlayingListOnceDestroyed)
{
    make();
    selectAll(1, 3);
    add(GlobalSelectionPlaybackStateChanged(true));
    ASSERT_EQ(m_bloc->state().playingPlaybacks().size(), 2);
    add(GlobalSelectionGlobalUnselected(global(1)));
    // Unselecting only begins the fade; the playback stays in the list until it is destroyed,
    // which five seconds of virtual time cover.
    advance(std::chrono::milliseconds(5000));
    tests::drainEvents();
    EXPECT_EQ(m_bloc->state().playingPlaybacks().size(), 1);
    EXPECT_TRUE(global(1)->playbacks().isEmpty());
    add(GlobalSelectionGlobalUnselected(global(2)));
    advance(std::chrono::milliseconds(5000));
    tests::drainEvents();
    EXPECT_TRUE(m_bloc->state().playingPlaybacks().isEmpty());
    // The last state sent to listeners is checked too, so the change was emitted and not just
    // stored in the bloc.
    EXPECT_TRUE(m_states.back().playingPlaybacks().isEmpty());
}

} // namespace
} // namespace sonorell::testing
