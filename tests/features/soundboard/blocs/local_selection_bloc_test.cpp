/*
 * Runs the local selection bloc on the simulated engine and checks the state, the number of
 * commands queued on the bloc's pipeline, and what sounds once virtual time has passed. States are
 * compared in the short form of text(), so I02+ is a playing blend from location 0 to 2. startIn()
 * first puts a state's locations on the engine, then events are sent with add(), which moves no
 * time; advance() lets the pipeline, fades and destruction run. Table tests cover taps, long
 * presses, quick tap sequences and scenes, and the others follow single courses.
 */
#include "common/services/local_playback/local_pipeline_fixture.h"

#include "common/blocs/scene/scene_state.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/fixture_repositories.h"
#include "features/soundboard/blocs/scene_state_source.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sonorell::testing {
namespace {

class LocalSelectionBlocTest : public LocalPipelineFixture {
protected:
    void SetUp() override
    {
        LocalPipelineFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        LocalList locals;
        // The repository gets the base fixture's own shared pointers, so local(i) in a test and
        // the location the bloc finds on that button are the same object.
        for (const auto& local : m_locals) {
            locals << local;
        }
        m_repository = std::make_shared<FixtureLocations>(locals);
    }
    void TearDown() override
    {
        if (m_bloc) {
            m_bloc->close();
            m_bloc.reset();
        }
        LocalPipelineFixture::TearDown();
    }

    void make(LocalSelectionStates initial)
    {
        const std::shared_ptr<const IClock> clock(std::shared_ptr<void>(), &m_timers);
        m_bloc = std::make_unique<LocalSelectionBloc>(std::move(initial), m_repository, m_factory,
            AppPlaybackConfig::defaults(), m_scenes, TargetCurves::defaults(), clock, m_timers);
        m_subscription
            = m_bloc->listen([this](const LocalSelectionStates& state) { m_states.push_back(state); });
    }

public:
    // These builders are public because the table's lambdas call them from outside the class. They
    // fix the situation, intensity 0.5 and mood 1, so cases differ only in locations and the
    // playing flag.
    static LocalSelectionStates empty(bool playing)
    {
        return LocalSelectionEmptyState(playing, kRelaxedSituation, 0.5, 1);
    }
    LocalSelectionStates one(int a, bool playing) const
    {
        return LocalSelectionDecisiveState(local(a), playing, kRelaxedSituation, 0.5, 1);
    }
    LocalSelectionStates blend(int c, int n, bool playing) const
    {
        return LocalSelectionIndecisiveState(local(c), local(n), playing, kRelaxedSituation, 0.5, 1);
    }

protected:
    // Plays the state's locations on the engine first, as the pipeline would have.
    void startIn(const LocalSelectionStates& state)
    {
        // The bloc exists first but its pipeline is idle: the sounds come from a second pipeline
        // held by the fixture, so queuedCount() on the bloc's own one counts only what the tested
        // events add.
        make(state);
        if (!localSelectionBase(state).isPlaying) {
            return;
        }
        if (const auto* d = std::get_if<LocalSelectionDecisiveState>(&state)) {
            m_pipeline = makePipeline(3);
            m_pipeline->add(selection<SelectLocal>(100, d->local, kRelaxedSituation));
        } else if (const auto* i = std::get_if<LocalSelectionIndecisiveState>(&state)) {
            // The current location has to play before the blend command, which names it as the
            // side to blend from. In an empty state that plays, neither branch applies and only
            // time passes.
            m_pipeline = makePipeline(3);
            m_pipeline->add(selection<SelectLocal>(100, i->currentLocal, kRelaxedSituation));
            m_pipeline->add(
                selection<IndecisivelySelectLocal>(100, i->currentLocal, i->nextLocal, kRelaxedSituation));
        }
        advance(std::chrono::milliseconds(500));
    }

    void add(LocalSelectionEvents event)
    {
        // Commands the event queues stay queued after draining, because the pipeline runs on
        // virtual time; that is why queuedCount() can be checked directly after this.
        m_bloc->add(std::move(event));
        tests::drainEvents();
    }

    // "E", "D<a>" or "I<c><n>", with "+" while playing.
    static QString text(const LocalSelectionStates& state)
    {
        const auto index = [](const std::shared_ptr<Local>& l) { return QString::number(l->buttonIndex()); };
        QString kind;
        if (const auto* d = std::get_if<LocalSelectionDecisiveState>(&state)) {
            kind = QStringLiteral("D") + index(d->local);
        } else if (const auto* i = std::get_if<LocalSelectionIndecisiveState>(&state)) {
            kind = QStringLiteral("I") + index(i->currentLocal) + index(i->nextLocal);
        } else {
            kind = QStringLiteral("E");
        }
        return kind + (localSelectionBase(state).isPlaying ? QStringLiteral("+") : QString());
    }

    QString current() const { return text(m_bloc->state()); }

    std::shared_ptr<FixtureLocations> m_repository;
    SceneStateSource m_scenes;
    std::unique_ptr<LocalSelectionBloc> m_bloc;
    std::shared_ptr<LocalPlaybackCommandPipeline> m_pipeline;
    BlocBase::Subscription m_subscription;
    std::vector<LocalSelectionStates> m_states;
};

struct SelectionCase {
    const char* name;
    // A function and not a ready state, because the table is built before SetUp has made the
    // locations; it is called with the fixture inside the test.
    std::function<LocalSelectionStates(LocalSelectionBlocTest&)> start;
    bool decisive; // tap, else long press
    int location;
    const char* expected;
    int commands; // queued on the holder's pipeline
    // Locations selected on the engine once the commands ran; empty: none checked.
    std::vector<int> selectedAfter;
};

class LocalSelectionTableTest : public LocalSelectionBlocTest,
                                public ::testing::WithParamInterface<SelectionCase> {
public:
    static LocalSelectionStates e(LocalSelectionBlocTest&, bool p) { return empty(p); }
};

TEST_P(LocalSelectionTableTest, SelectsAndAddsItsCommand)
{
    const SelectionCase& c = GetParam();
    startIn(c.start(*this));
    if (c.decisive) {
        add(LocalSelectionDecisivelySelected(local(c.location)));
    } else {
        add(LocalSelectionIndecisivelySelected(local(c.location)));
    }
    EXPECT_EQ(current(), QString::fromLatin1(c.expected));
    // Checked before any time passes, while the command still waits: 0 for a stopped start, 1 for
    // a playing one.
    EXPECT_EQ(m_bloc->pipeline().queuedCount(), c.commands);
    if (!c.selectedAfter.empty()) {
        advance(std::chrono::milliseconds(300));
        for (int i : c.selectedAfter) {
            EXPECT_TRUE(selected(playbackAt(i))) << i;
        }
    }
}

// Wraps an expression in a lambda without captures; t is the fixture the test passes in, and the
// macro ends with the table.
#define START(expr) [](LocalSelectionBlocTest& t) { return expr; }
// Stopped, a long press just selects: D2. Playing, it blends from the current location, so D0
// becomes I02, and even the current one gives I00. During the blend I01 a long press on either
// side settles on that side, D0 or D1, while one on location 2 keeps 0 as current and swaps the
// next, I02. A tap ends in a decisive state whatever came before.
INSTANTIATE_TEST_SUITE_P(Tables, LocalSelectionTableTest,
    ::testing::Values(SelectionCase { "TapStoppedEmpty", START(LocalSelectionTableTest::e(t, false)), true, 2,
                          "D2", 0, {} },
        SelectionCase { "TapStoppedBlend", START(t.blend(0, 1, false)), true, 2, "D2", 0, {} },
        SelectionCase { "LongPressStopped", START(t.one(0, false)), false, 2, "D2", 0, {} },
        SelectionCase { "TapEmpty", START(LocalSelectionTableTest::e(t, true)), true, 2, "D2+", 1, { 2 } },
        SelectionCase { "TapOther", START(t.one(0, true)), true, 2, "D2+", 1, { 2 } },
        SelectionCase { "TapSame", START(t.one(0, true)), true, 0, "D0+", 1, { 0 } },
        SelectionCase { "TapBlendCurrent", START(t.blend(0, 1, true)), true, 0, "D0+", 1, { 0 } },
        SelectionCase { "TapBlendNext", START(t.blend(0, 1, true)), true, 1, "D1+", 1, { 1 } },
        SelectionCase { "TapThird", START(t.blend(0, 1, true)), true, 2, "D2+", 1, {} },
        SelectionCase {
            "LongPressEmpty", START(LocalSelectionTableTest::e(t, true)), false, 2, "D2+", 1, { 2 } },
        SelectionCase { "LongPressOther", START(t.one(0, true)), false, 2, "I02+", 1, { 0, 2 } },
        SelectionCase { "LongPressSame", START(t.one(0, true)), false, 0, "I00+", 1, { 0 } },
        SelectionCase { "LongPressBlendCurrent", START(t.blend(0, 1, true)), false, 0, "D0+", 1, {} },
        SelectionCase { "LongPressBlendNext", START(t.blend(0, 1, true)), false, 1, "D1+", 1, {} },
        SelectionCase { "LongPressThird", START(t.blend(0, 1, true)), false, 2, "I02+", 1, {} }),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });
#undef START

TEST_F(LocalSelectionBlocTest, ATapWhileStoppedPlaysOnlyAtTheStartWithTheDecisiveFade)
{
    make(empty(false));
    add(LocalSelectionDecisivelySelected(local(3)));
    EXPECT_EQ(current(), QStringLiteral("D3"));
    EXPECT_EQ(m_bloc->pipeline().queuedCount(), 0);
    advance(std::chrono::milliseconds(200));
    EXPECT_EQ(playbackAt(3), nullptr);

    add(LocalSelectionPlaybackStatePlayed());
    EXPECT_EQ(current(), QStringLiteral("D3+"));
    advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(selected(playbackAt(3)));
    // The short decisive fade of 4000 ms applies, although the tap came before the start and
    // queued nothing itself.
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(playbackAt(3)->handle()), 4000);
}

TEST_F(LocalSelectionBlocTest, ALongPressInTheEmptyStateFadesInOverTheIndecisiveTime)
{
    startIn(empty(true));
    add(LocalSelectionIndecisivelySelected(local(1)));
    // With no location to blend from, the state is decisive at once, but the fade stays the long
    // one of the long press, 15000 ms.
    EXPECT_EQ(current(), QStringLiteral("D1+"));
    advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(selected(playbackAt(1)));
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(playbackAt(1)->handle()), 15000);
}

TEST_F(LocalSelectionBlocTest, ASituationChangeDuringABlendMovesTheCurrentLocationFirst)
{
    startIn(blend(0, 1, true));
    add(LocalSelectionSituationChanged(kMysticalSituation));
    // One command for each side of the blend. They run on separate ticks: the first 60 ms step
    // lets the current location through, the second the next one.
    EXPECT_EQ(m_bloc->pipeline().queuedCount(), 2);
    EXPECT_EQ(localSelectionBase(m_bloc->state()).situation.id(), QStringLiteral("mystical"));
    advance(std::chrono::milliseconds(60));
    EXPECT_NE(playbackAt(0, kMysticalSituation), nullptr);
    EXPECT_EQ(playbackAt(1, kMysticalSituation), nullptr) << "the next location comes one tick later";
    advance(std::chrono::milliseconds(60));
    EXPECT_NE(playbackAt(1, kMysticalSituation), nullptr);
    // The blend goes on in the new situation.
    EXPECT_EQ(volume(playbackAt(0, kMysticalSituation)), 0.5f);
    EXPECT_EQ(volume(playbackAt(1, kMysticalSituation)), 0.5f);
    EXPECT_EQ(current(), QStringLiteral("I01+"));
}

TEST_F(LocalSelectionBlocTest, ABlendOfThePlayingLocationWithItselfEndsDecisiveAtFullVolume)
{
    startIn(one(0, true));
    // Kept to compare by pointer later: the playback has to live through both rounds and not be
    // replaced by a new one.
    const auto harbour = playbackAt(0);
    for (const bool tap : { true, false }) {
        add(LocalSelectionIndecisivelySelected(local(0)));
        EXPECT_EQ(current(), QStringLiteral("I00+"));
        advance(std::chrono::milliseconds(1000));
        // A blend of 0 with itself still plays at the halved blend volume; leaving it has to bring
        // 1.0 back, by a tap in the first round and a second long press in the other.
        EXPECT_EQ(volume(harbour), 0.5f);
        if (tap) {
            add(LocalSelectionDecisivelySelected(local(0)));
        } else {
            add(LocalSelectionIndecisivelySelected(local(0)));
        }
        EXPECT_EQ(current(), QStringLiteral("D0+"));
        // Past the long fade and the destroy delay.
        advance(std::chrono::milliseconds(20000));
        EXPECT_EQ(playbackAt(0), harbour) << tap;
        EXPECT_TRUE(harbour->isValid()) << tap;
        EXPECT_TRUE(selected(harbour)) << tap;
        EXPECT_EQ(volume(harbour), 1.0f) << tap;
    }
}

TEST_F(LocalSelectionBlocTest, ALocationTakenUpAfterABlendSoundsAtFullVolume)
{
    startIn(one(0, true));
    const auto harbour = playbackAt(0);

    // Long press on the market, tap on it, and back to the harbour while it still fades out.
    add(LocalSelectionIndecisivelySelected(local(1)));
    advance(std::chrono::milliseconds(1000));
    add(LocalSelectionDecisivelySelected(local(1)));
    advance(std::chrono::milliseconds(1000));
    // Unselected but not yet destroyed, and still at the blend's 0.5: the case where a location
    // taken up again could keep the halved volume.
    ASSERT_FALSE(selected(harbour));
    ASSERT_EQ(volume(harbour), 0.5f);
    add(LocalSelectionDecisivelySelected(local(0)));
    advance(std::chrono::milliseconds(100));
    EXPECT_EQ(playbackAt(0), harbour) << "taken up, not made anew";
    EXPECT_TRUE(selected(harbour));
    EXPECT_EQ(volume(harbour), 1.0f);

    // A pause during a blend and a new start take the harbour up the same way.
    add(LocalSelectionIndecisivelySelected(local(2)));
    advance(std::chrono::milliseconds(1000));
    ASSERT_EQ(volume(harbour), 0.5f);
    add(LocalSelectionPlaybackStateStopped());
    add(LocalSelectionPlaybackStatePlayed());
    EXPECT_EQ(current(), QStringLiteral("D0+"));
    advance(std::chrono::milliseconds(100));
    EXPECT_EQ(playbackAt(0), harbour);
    EXPECT_EQ(volume(harbour), 1.0f);
}

struct QuickTapsCase {
    const char* name;
    bool combat;
    std::vector<int> taps; // location buttons, one tap every 500 ms
    // GoogleTest prints a parameter through this, so a failing case shows its name and not its raw
    // bytes.
    friend void PrintTo(const QuickTapsCase& c, std::ostream* os) { *os << c.name; }
};

class QuickTapsTest : public LocalSelectionBlocTest, public ::testing::WithParamInterface<QuickTapsCase> {
protected:
    // The locations with a playback selected on the engine, in any situation.
    QList<int> sounding() const
    {
        // Looks at playbacks of all situations, so in combat a relaxed playback left over would
        // show as well.
        QList<int> locations;
        for (int i = 0; i < kLocations; ++i) {
            const auto playbacks = local(i)->allPlaybacks();
            if (std::any_of(playbacks.begin(), playbacks.end(), [](const auto& p) { return selected(p); })) {
                locations << i;
            }
        }
        return locations;
    }
    qsizetype playingLines() const
    {
        // Counts the log lines written when a location is played, which shows how many commands
        // ran even where no sound remains.
        return localLines().filter(QStringLiteral("Playing location: ")).size();
    }
};

// Going back and forth between locations: the sound follows the last tap within one pipeline run
// and no overtaken location sounds after it.
TEST_P(QuickTapsTest, TheLastTapSoundsAtOnceAndNothingAfterIt)
{
    const QuickTapsCase& c = GetParam();
    const Situation& situation = c.combat ? kCombatSituation : kRelaxedSituation;
    make(one(3, false));
    add(LocalSelectionPlaybackStatePlayed());
    if (c.combat) {
        add(LocalSelectionSituationChanged(kCombatSituation));
    }
    // The start, and the change to combat, settle before the first tap, so that location 3 alone
    // sounds.
    advance(std::chrono::milliseconds(6000));
    ASSERT_EQ(sounding(), QList<int> { 3 });
    ASSERT_TRUE(selected(playbackAt(3, situation)));

    // 500 ms lie between two taps and none after the last, so the 100 ms below are the only time
    // its command has.
    for (std::size_t i = 0; i < c.taps.size(); ++i) {
        if (i > 0) {
            advance(std::chrono::milliseconds(500));
        }
        add(LocalSelectionDecisivelySelected(local(c.taps[i])));
    }
    const int last = c.taps.back();
    advance(std::chrono::milliseconds(100));
    EXPECT_EQ(sounding(), QList<int> { last }) << "one run after the last tap";
    EXPECT_TRUE(selected(playbackAt(last, situation)));
    // The start, the change to combat and every tap, each played once and by now.
    const qsizetype played = 1 + (c.combat ? 1 : 0) + static_cast<qsizetype>(c.taps.size());
    // SeventeenTapsInCombat gives 1 + 1 + 17 = 19 lines, FiveTaps 1 + 0 + 5 = 6. A lower count
    // would mean that a tap still waits or was skipped.
    EXPECT_EQ(playingLines(), played) << "every tap ran by one run after the last";
    // Past every fade and destroy delay, finer than a tick so that no selection slips through.
    for (int elapsed = 10; elapsed <= 10000; elapsed += 10) {
        advance(std::chrono::milliseconds(10));
        ASSERT_EQ(sounding(), QList<int> { last }) << elapsed << " ms after the last run";
    }
    EXPECT_EQ(playingLines(), played) << "no location played after the last tap's";
    EXPECT_EQ(m_bloc->pipeline().queuedCount(), 0);
    for (int i = 0; i < kLocations; ++i) {
        // Overall one playback may remain, on the last location; a second one there, in another
        // situation for instance, fails as well.
        EXPECT_EQ(local(i)->allPlaybacks().size(), i == last ? 1 : 0)
            << "overtaken playbacks are gone: " << i;
    }
}

// Going between 1 and 2 takes up playbacks that still fade out, and button 4 brings in a third
// location. The start location 3 is never tapped again, so its playback has to be gone at the end.
// The short sequences end on 1, the long ones on 2.
INSTANTIATE_TEST_SUITE_P(Taps, QuickTapsTest,
    ::testing::Values(QuickTapsCase { "FiveTaps", false, { 1, 2, 1, 2, 1 } },
        QuickTapsCase { "FiveTapsInCombat", true, { 1, 2, 1, 2, 1 } },
        QuickTapsCase { "SeventeenTaps", false, { 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 4, 2, 1, 2, 4, 1, 2 } },
        QuickTapsCase {
            "SeventeenTapsInCombat", true, { 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 4, 2, 1, 2, 4, 1, 2 } }),
    [](const ::testing::TestParamInfo<QuickTapsCase>& info) { return std::string(info.param.name); });

TEST_F(LocalSelectionBlocTest, ChangesWhileStoppedOnlyUpdateTheState)
{
    make(one(0, false));
    add(LocalSelectionSituationChanged(kMysticalSituation));
    add(LocalSelectionIntensityChanged(0.9));
    add(LocalSelectionMoodChanged(2));
    const LocalSelectionState& base = localSelectionBase(m_bloc->state());
    EXPECT_EQ(base.situation.id(), QStringLiteral("mystical"));
    EXPECT_EQ(base.intensity, 0.9);
    EXPECT_EQ(base.mood, 2);
    EXPECT_EQ(m_bloc->pipeline().queuedCount(), 0);
    // Three seconds without a playback in either situation show that the changes left nothing
    // behind that runs later.
    advance(std::chrono::milliseconds(3000));
    EXPECT_EQ(playbackAt(0), nullptr);
    EXPECT_EQ(playbackAt(0, kMysticalSituation), nullptr);
}

TEST_F(LocalSelectionBlocTest, AMoodChangeSetsWinLoseMoodAndTheUnchangedIntensityAndSmoothsTheLayers)
{
    startIn(one(0, true));
    // Raised from 0.5 so that the mood change can be seen to send this intensity on unchanged.
    add(LocalSelectionIntensityChanged(0.8));
    const auto playback = playbackAt(0);
    ASSERT_TRUE(playback);
    const auto layers = [&] {
        std::vector<float> v(kLayers);
        KESASIM(kesasim_playback_layer_volumes)(playback->handle(), v.data(), kLayers);
        return v;
    };
    const std::vector<float> before = layers();
    add(LocalSelectionMoodChanged(2));
    const auto parameter
        = [&](const char* name) { return KESASIM(kesasim_playback_parameter)(playback->handle(), name); };
    // Parameters jump at once: mood 2 gives win_lose 0.5 and mood 1.0 before any time passes,
    // while the layer volumes below need time.
    EXPECT_FLOAT_EQ(parameter("win_lose"), 0.5f);
    EXPECT_FLOAT_EQ(parameter("mood"), 1.0f);
    EXPECT_FLOAT_EQ(parameter("intensity"), 0.8f);
    advance(std::chrono::milliseconds(1000));
    const std::vector<float> middle = layers();
    advance(std::chrono::milliseconds(1500));
    const std::vector<float> after = layers();
    const std::vector<double> target = [&] {
        std::vector<double> v;
        for (double x : local(0)->calculateBalancedLayerVolumes(
                 kRelaxedSituation, 2, TargetCurves::defaults().locals(), 0.8)) {
            v.push_back(x);
        }
        return v;
    }();
    bool moved = false;
    for (int i = 0; i < kLayers; ++i) {
        EXPECT_NEAR(after[i], target[i], 1e-4) << i;
        // True once a layer's value at 1000 ms differs from both the start and the end, so it
        // passed in between and did not jump. If the start equals the end there is nothing to see,
        // which the last check lets through.
        moved = moved || (middle[i] != before[i] && middle[i] != after[i]);
    }
    EXPECT_TRUE(moved || before == after) << "the layers pass through the smoothing window";
}

TEST_F(LocalSelectionBlocTest, AnExceptionLivesInOneStateAndAStopDuringABlendEmitsTwo)
{
    startIn(blend(0, 1, true));
    const auto error = std::make_shared<const LocalPlaybackException>(
        std::make_exception_ptr(PlainException(QStringLiteral("x"))), QStringLiteral("Test: "));
    add(LocalSelectionExceptionOccurred(error));
    EXPECT_EQ(localSelectionBase(m_bloc->state()).exception, error);
    EXPECT_EQ(current(), QStringLiteral("I01+"));
    m_states.clear();
    add(LocalSelectionPlaybackStateStopped());
    // First the blend with the playing flag off, I01, then the settled D0. The exception is gone
    // in the first of the two already.
    ASSERT_EQ(m_states.size(), 2u);
    EXPECT_EQ(text(m_states[0]), QStringLiteral("I01"));
    EXPECT_EQ(text(m_states[1]), QStringLiteral("D0"));
    EXPECT_EQ(localSelectionBase(m_states[0]).exception, nullptr);
    EXPECT_EQ(m_bloc->pipeline().queuedCount(), 0);
}

TEST_F(LocalSelectionBlocTest, TextFormsNameTheAliasCodesAndTheSituation)
{
    EXPECT_EQ(blocText(one(0, false)),
        QStringLiteral("LocalSelectionDecisiveState, localAliasPC:L-loc-0, situation:")
            + kRelaxedSituation.displayName());
    EXPECT_EQ(blocText(blend(0, 1, false)),
        QStringLiteral("LocalSelectionIndecisiveState, currentLocalAliasPC:L-loc-0, "
                       "nextLocalAliasPC:L-loc-1, situation:")
            + kRelaxedSituation.displayName());
}

TEST_F(LocalSelectionBlocTest, StartsFromTheSnapshotsButtonSituationIntensityAndMood)
{
    SituationRepository situations;
    RecoverSnapshot snapshot;
    snapshot.location = 2;
    snapshot.situation = QStringLiteral("mystical");
    snapshot.intensity = 0.9;
    snapshot.mood = 0;
    const LocalSelectionStates state
        = LocalSelectionBloc::initialStateFrom(snapshot, *m_repository, situations);
    EXPECT_EQ(text(state), QStringLiteral("D2"));
    EXPECT_EQ(localSelectionBase(state).situation.id(), QStringLiteral("mystical"));
    EXPECT_EQ(localSelectionBase(state).intensity, 0.9);
    EXPECT_EQ(localSelectionBase(state).mood, 0);
    // No location sits on button 7, so the state falls back to empty.
    snapshot.location = 7;
    EXPECT_EQ(
        text(LocalSelectionBloc::initialStateFrom(snapshot, *m_repository, situations)), QStringLiteral("E"));
}

} // namespace
} // namespace sonorell::testing

namespace sonorell::testing {
namespace {

// apply is passed on beside the parameters, so a case can name a button and still not have it
// applied.
SceneStates selectedScene(int buttonIndex, bool apply)
{
    return selectedSceneState(Parameters({ .buttonIndex = buttonIndex }), apply);
}

struct SceneCase {
    const char* name;
    int buttonIndex;
    bool apply;
    bool closeAt50ms;
    const char* expected;
};

class LocalSelectionSceneTest : public LocalSelectionBlocTest,
                                public ::testing::WithParamInterface<SceneCase> { };

TEST_P(LocalSelectionSceneTest, SelectsTheLocationOnTheScenesButton100msLater)
{
    const SceneCase& c = GetParam();
    make(one(0, false));
    m_scenes.emitState(selectedScene(c.buttonIndex, c.apply));
    tests::drainEvents();
    // The delay is 100 ms: at 50 nothing has changed, and 60 more make 110, just past it.
    advance(std::chrono::milliseconds(50));
    EXPECT_EQ(current(), QStringLiteral("D0"));
    if (c.closeAt50ms) {
        // Closing inside the delay has to drop the pending selection. The state is still read
        // after this, and TearDown closes the bloc a second time.
        m_bloc->close();
    }
    advance(std::chrono::milliseconds(60));
    EXPECT_EQ(current(), QString::fromLatin1(c.expected));
}

// Match goes to D3; the other cases stay at D0 for different reasons: no location on button 7,
// apply off, and a bloc closed before the delay ended.
INSTANTIATE_TEST_SUITE_P(Scenes, LocalSelectionSceneTest,
    ::testing::Values(SceneCase { "Match", 3, true, false, "D3" },
        SceneCase { "NoMatch", 7, true, false, "D0" }, SceneCase { "ApplyCleared", 3, false, false, "D0" },
        SceneCase { "ClosedWithinTheDelay", 3, true, true, "D0" }),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::testing
