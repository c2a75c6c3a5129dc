/*
 * Checks the volumes that the stacks reach after mixer, sound, main and scene changes. A test
 * makes the bloc from recovered volumes, sends it events or a scene, moves the engine and the
 * program's timers forward together and reads volume and fade back from the engine. Events and
 * scene states arrive through the event loop, so it is drained before a result is read. The bloc
 * must be closed while the stacks still exist.
 */
#include "support/engine_time.h"
#include "support/log_capture.h"
#include "support/stack_fixture.h"
#include "support/virtual_timers.h"

#include "common/blocs/scene/scene_state.h"
#include "features/soundboard/blocs/scene_state_source.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace sonorell::testing {
namespace {

// The position holds music, local and global in this order, as the expected volumes below show.
// The apply flag keeps its default of true, so the scene takes effect.
SceneStates sceneWithTriangle(std::vector<double> position)
{
    return selectedSceneState(Parameters({ .trianglePosition = std::move(position) }));
}

// What the engine reports for a stack: its current volume, which lies between start and target
// during a ramp, and the fade length it was given, 0 for a jump.
struct StackVolume {
    float volume;
    uint32_t fade;
};

// The four stacks of the soundboard on the stand-in; "Globals" only where a case asks for it.
class VolumeControlsBlocTest : public StackFixture {
public:
    void SetUp() override
    {
        StackFixture::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so it is checked here
        // before stacks are created on a broken fixture.
        if (HasFatalFailure()) {
            return;
        }
        m_log = std::make_unique<tests::InitialisedLogCapture>(true);
        for (const char* symbol : { "Music", "locals", "Globals", "Sounds" }) {
            createStack(QString::fromLatin1(symbol));
        }
    }
    void TearDown() override
    {
        // There is no bloc when SetUp stopped early or a test never called make. Otherwise it is
        // closed and destroyed first, while the stacks it controls still exist.
        if (m_bloc) {
            m_bloc->close();
            m_bloc.reset();
        }
        StackFixture::TearDown();
    }

    void make(RecoverSnapshot snapshot)
    {
        // This shared pointer shares no ownership: built from an empty one, it only points at
        // m_timers and never deletes it. That is needed because m_timers is a member of the
        // fixture. The same object serves as clock and as timers, so both show the same time.
        const std::shared_ptr<const IClock> clock(std::shared_ptr<void>(), &m_timers);
        m_bloc = std::make_unique<VolumeControlsBloc>(
            *m_factory, AppPlaybackConfig::defaults(), snapshot, m_scenes, clock, m_timers);
        // Work queued by the constructor is finished here, so counts and volumes read afterwards
        // contain nothing left over from the start.
        tests::drainEvents();
    }

    void add(VolumeControlsEvents event)
    {
        m_bloc->add(std::move(event));
        tests::drainEvents();
    }

    // The engine's ramps and the program's timers move by the same amount. Advancing only one of
    // them would let a ramp and the timers that go with it drift apart.
    void advance(std::chrono::milliseconds elapsed)
    {
        advanceEngineAndTimers(m_timers, elapsed);
        tests::drainEvents();
    }

    StackVolume stack(const char* symbol) const
    {
        StackVolume result { 0.0f, 0 };
        const auto found = m_factory->get(QString::fromLatin1(symbol));
        // The engine returns the volume and writes the fade through the pointer. The stack must be
        // one of those created in SetUp, as the lookup result is used unchecked.
        result.volume = KESASIM(kesasim_stack_volume)(found->nativeStack().handle()->handle(), &result.fade);
        return result;
    }

    std::unique_ptr<tests::InitialisedLogCapture> m_log;
    // The timers and the scene source come before m_bloc because the bloc uses both, so they are
    // destroyed after it.
    tests::VirtualTimers m_timers;
    SceneStateSource m_scenes;
    std::unique_ptr<VolumeControlsBloc> m_bloc;
};

// Builds the snapshot the bloc starts from. Sound and main default to 1, so cases about the mixer
// alone are not scaled by them.
RecoverSnapshot volumes(double music, double local, double global, double sound = 1.0, double main = 1.0)
{
    RecoverSnapshot snapshot;
    snapshot.musicVolume = music;
    snapshot.localVolume = local;
    snapshot.globalVolume = global;
    snapshot.soundVolume = sound;
    snapshot.mainVolume = main;
    return snapshot;
}

// A new state takes its own mixer volumes as the previous ones. In the text a whole number is
// written without decimals, as "s:1".
TEST_F(VolumeControlsBlocTest, StateTextAndPreviousVolumes)
{
    const VolumeControlsState state(0.25, 0.5, 0.125, 1, 0.75, false);
    EXPECT_EQ(state.toString(), QStringLiteral("VolumeControlsState m:0.25, l:0.5 g:0.125 s:1 mv:0.75"));
    EXPECT_DOUBLE_EQ(state.previousState.music, 0.25);
    EXPECT_DOUBLE_EQ(state.previousState.local, 0.5);
    EXPECT_DOUBLE_EQ(state.previousState.global, 0.125);
}

// A start, a change and the volumes that the four stacks should end at. The change is a function
// on the fixture, which is why the fixture's helpers and members are public.
struct VolumeCase {
    const char* name;
    RecoverSnapshot start;
    std::function<void(VolumeControlsBlocTest&)> act;
    double music;
    double local;
    double global;
    double sounds;
};

// The base fixture already is a GoogleTest test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class VolumeControlsCases : public VolumeControlsBlocTest,
                            public ::testing::WithParamInterface<VolumeCase> { };

TEST_P(VolumeControlsCases, StacksReachTheirVolumes)
{
    const VolumeCase& c = GetParam();
    make(c.start);
    c.act(*this);
    // The wait outlasts the ramps, so end volumes are compared and not points on the way.
    advance(std::chrono::milliseconds(3000));
    EXPECT_NEAR(stack("Music").volume, c.music, 1e-3);
    EXPECT_NEAR(stack("locals").volume, c.local, 1e-3);
    EXPECT_NEAR(stack("Globals").volume, c.global, 1e-3);
    EXPECT_NEAR(stack("Sounds").volume, c.sounds, 1e-3);
}

// Music and local at 0.5 each have the length sqrt(0.25 + 0.25), about 0.707, and 0.5 divided by
// that is 0.707 again, the square root of one half.
const double kHalfRoot = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(VolumeControls, VolumeControlsCases,
    ::testing::Values(VolumeCase { "AllZeroWithGlobals", volumes(0.3, 0.3, 0.3),
                          [](VolumeControlsBlocTest& t) {
                              // With all three at zero there is no length to divide by. The stacks
                              // must end at 0 and not at an undefined number.
                              t.add(VolumeControlsGlobalsPlayingChanged(true));
                              t.add(VolumeControlsMusicLocalGlobalVolumeChanged(0, 0, 0));
                          },
                          0, 0, 0, 1 },
        VolumeCase { "HalfAndHalfWithoutGlobals", volumes(0.3, 0.3, 0.3),
            [](VolumeControlsBlocTest& t) {
                t.add(VolumeControlsMusicLocalGlobalVolumeChanged(0.5, 0.5, 0.5));
            },
            kHalfRoot, kHalfRoot, kHalfRoot, 1 },
        VolumeCase { "SoundZero", volumes(0.5, 0.5, 0, 1, 0.5),
            [](VolumeControlsBlocTest& t) { t.add(VolumeControlsSoundVolumeChanged(0)); }, kHalfRoot / 2,
            kHalfRoot / 2, 0, 0 },
        VolumeCase { "SoundHalf", volumes(0.5, 0.5, 0),
            [](VolumeControlsBlocTest& t) { t.add(VolumeControlsSoundVolumeChanged(0.5)); }, kHalfRoot,
            kHalfRoot, 0, std::log(1 - 0.45) / std::log(0.1) },
        VolumeCase { "SoundFullTakesTheMainFactor", volumes(0.5, 0.5, 0, 0),
            [](VolumeControlsBlocTest& t) {
                // Sound at 1 with main at 0.5 ends at 0.5, and the mixer stacks are halved to
                // about 0.354. In between the sound scale is not linear: the SoundHalf case
                // expects about 0.26 for 0.5.
                t.add(VolumeControlsSoundVolumeChanged(1));
                t.add(VolumeControlsMainVolumeChanged(0.5));
            },
            kHalfRoot / 2, kHalfRoot / 2, 0, 0.5 },
        VolumeCase { "SceneTriangleIsAMixerChange", volumes(0.5, 0.5, 0),
            [](VolumeControlsBlocTest& t) {
                auto& self = t;
                // The position 0.6, 0.8, 0.1 reaches the stacks unchanged, because 0.6 and 0.8
                // already have the length 1.
                self.m_scenes.emitState(sceneWithTriangle({ 0.6, 0.8, 0.1 }));
                tests::drainEvents();
            },
            0.6, 0.8, 0.1, 1 },
        VolumeCase { "ShortSceneTriangleChangesNothing", volumes(0.5, 0.5, 0),
            [](VolumeControlsBlocTest& t) {
                auto& self = t;
                // Two values are no full position, so the whole scene triangle is ignored and the
                // volumes from the start remain.
                self.m_scenes.emitState(sceneWithTriangle({ 0.6, 0.8 }));
                tests::drainEvents();
            },
            kHalfRoot, kHalfRoot, 0, 1 }),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST_F(VolumeControlsBlocTest, SceneTriangleReportsItsUsageEvent)
{
    make(volumes(0.5, 0.5, 0));
    m_scenes.emitState(sceneWithTriangle({ 0.6, 0.8, 0.1 }));
    tests::drainEvents();
    // One scene gives exactly one event. Its text puts the local value 0.8 first, although the
    // position holds music first.
    EXPECT_EQ(m_log->messagesContaining(QStringLiteral("TriangleVolumeChanged")).size(), 1);
    EXPECT_FALSE(m_log
                     ->messagesContaining(QStringLiteral(
                         "Location changed to 0.8, Music changed to 0.6, Global changed to 0.1"))
                     .isEmpty());
}

TEST_F(VolumeControlsBlocTest, FirstUpdateAfterPlayJumpsOverARunningRamp)
{
    make(volumes(1, 0, 0));
    // Music goes from 1 to 0 and local from 0 to 1. After 500 ms music lies strictly between,
    // which proves that a ramp is running when play begins.
    add(VolumeControlsMusicLocalGlobalVolumeChanged(0, 1, 0));
    advance(std::chrono::milliseconds(500));
    const float midway = stack("Music").volume;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    EXPECT_EQ(stack("Music").fade, VolumeControlsBloc::kStackFadeMs);

    add(VolumeControlsPlaybackStateChanged(true));
    // No time has passed since the play event, so the end values can come only from a jump with
    // fade 0.
    EXPECT_FLOAT_EQ(stack("Music").volume, 0.0f);
    EXPECT_FLOAT_EQ(stack("locals").volume, 1.0f);
    EXPECT_EQ(stack("locals").fade, 0u);
    // A leftover step of the old ramp would show up during this wait as music above 0.
    advance(std::chrono::milliseconds(3000));
    EXPECT_FLOAT_EQ(stack("Music").volume, 0.0f);
}

TEST_F(VolumeControlsBlocTest, RepeatedPositionStartsNoRamp)
{
    make(volumes(0.6, 0.8, 0));
    // The count is taken after make, since the start may set volumes itself. 0.6 and 0.8 have the
    // length 1, so the repeated position gives the same targets and no further call.
    const int calls = KESASIM(kesasim_call_count)("KesaPlaybackStack_SetVolume");
    add(VolumeControlsMusicLocalGlobalVolumeChanged(0.6, 0.8, 0));
    advance(std::chrono::milliseconds(3000));
    EXPECT_EQ(KESASIM(kesasim_call_count)("KesaPlaybackStack_SetVolume"), calls);
}

} // namespace
} // namespace sonorell::testing
