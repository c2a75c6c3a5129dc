// Waiting for a playback's reported state on the stand-in, with the program's timers and the
// engine's clock on one virtual time: the wait ends on the report, on its time-out, and when the
// playback becomes invalid in any of its three ways.
#include "support/engine_time.h"
#include "support/stack_fixture.h"

#include "engine_binding/playback/wait_for_playback_state.h"

namespace sonorell::testing {
namespace {

using namespace std::chrono_literals;
using State = KesaPlaybackState;

// The waits take their time-outs from m_timers, and advance() moves those timers together with the
// engine's clock, so elapsed time here is exact. Use advance() for time to pass and
// tests::drainEvents() where only queued work has to run.
class WaitForPlaybackState : public StackFixture {
protected:
    // The symbol names the stack, so a test that later destroys a stack by name must pass the same
    // symbol here. Only the kRelaxed page is loaded.
    std::shared_ptr<KesaPagePlayback> playbackOn(const QString& symbol)
    {
        const auto stack = createStack(symbol);
        loadPages(*stack, QStringLiteral("forest.kesamodel"), { kRelaxed });
        return playbackOf(stack, kRelaxed);
    }

    // Without a timeout the wait has no limit of its own. Check done on the outcome before reading
    // value.
    std::shared_ptr<Outcome<bool>> waitFor(const KesaPlayback& playback, State state,
        std::optional<std::chrono::milliseconds> timeout = std::nullopt)
    {
        return follow(waitForPlaybackState(playback, state, timeout, &m_timers));
    }

    void advance(std::chrono::milliseconds elapsed) { advanceEngineAndTimers(m_timers, elapsed); }

    tests::VirtualTimers m_timers;
};

TEST_F(WaitForPlaybackState, EndsWhenTheStateIsReported)
{
    const auto playback = playbackOn(QStringLiteral("locals"));
    const auto playing = waitFor(*playback, State::playing, 10s);
    // Begun before the first selectInstant and still open after unSelectInstant below, so the
    // state a fresh playback starts with does not count as stopped.
    const auto stopped = waitFor(*playback, State::stopped);
    playback->selectInstant(100, {});
    advance(50ms);
    EXPECT_EQ(playback->state(), State::starting);
    EXPECT_FALSE(playing->done);
    advance(100ms);
    ASSERT_EQ(playback->state(), State::playing);
    ASSERT_TRUE(playing->done);
    EXPECT_TRUE(*playing->value);

    playback->unSelectInstant(100);
    advance(50ms);
    EXPECT_FALSE(stopped->done) << "stopping is not stopped";
    // This wait has no time-out, so even a step of 20 s can end it with true only through the
    // report.
    advance(20s);
    ASSERT_TRUE(stopped->done);
    EXPECT_TRUE(*stopped->value);
}

TEST_F(WaitForPlaybackState, GivesFalseWhenTheTimeOutRunsOutFirst)
{
    const auto playback = playbackOn(QStringLiteral("locals"));
    playback->selectInstant(0, {});
    const auto stopped = waitFor(*playback, State::stopped, 500ms);
    // 499 + 1 = 500 ms: the wait must hold one millisecond before its limit and end exactly on it.
    advance(499ms);
    EXPECT_FALSE(stopped->done);
    advance(1ms);
    ASSERT_TRUE(stopped->done);
    EXPECT_FALSE(*stopped->value);
    // False alone does not tell a time-out from a lost playback; isValid() does.
    EXPECT_TRUE(playback->isValid());
}

TEST_F(WaitForPlaybackState, GivesFalseWhenThePlaybackBecomesInvalid)
{
    struct Case {
        const char* how;
        QString symbol;
        std::function<void(KesaPlaybackStackFactory&, KesaPagePlayback&)> invalidate;
    };
    const Case cases[] = {
        { "destroyed", QStringLiteral("locals"), [](auto&, KesaPagePlayback& p) { p.destroy(); } },
        { "page unloaded", QStringLiteral("Globals"),
            [](auto&, KesaPagePlayback& p) { EXPECT_TRUE(run(p.stack()->removePages({ kRelaxed }))); } },
        { "stack destroyed", QStringLiteral("Music"),
            [](KesaPlaybackStackFactory& factory, auto&) { factory.destroy(QStringLiteral("Music")); } },
    };
    for (const Case& c : cases) {
        std::weak_ptr<KesaPagePlayback> released;
        {
            const auto playback = playbackOn(c.symbol);
            playback->selectInstant(0, {});
            advance(100ms);
            // A state that does not come again: unloading its page also reports the playback stopped.
            const auto waiting = waitFor(*playback, State::starting);
            c.invalidate(*m_factory, *playback);
            ASSERT_FALSE(playback->isValid()) << c.how;
            // The playback is invalid as soon as the call returns, but the wait's outcome is read
            // only after the event loop has run.
            tests::drainEvents();
            ASSERT_TRUE(waiting->done) << c.how;
            EXPECT_FALSE(*waiting->value) << c.how;

            // Even the state that unloading reports gives false here, because validity counts
            // before the state.
            const auto late = waitFor(*playback, State::stopped);
            tests::drainEvents();
            ASSERT_TRUE(late->done) << c.how << ": a wait on an invalid playback ends at once";
            EXPECT_FALSE(*late->value) << c.how;
            // The test's own strong references end with this block, so a playback that outlives it
            // is held by something else, such as a wait that never let go.
            released = playback;
        }
        EXPECT_TRUE(released.expired()) << c.how << ": nothing keeps the playback alive";
    }

    // A playback the engine gave no handle is invalid from the start.
    const auto none = KesaPlayback::create(createStack(QStringLiteral("Sounds")), 0);
    const auto waiting = waitFor(*none, State::stopped);
    tests::drainEvents();
    ASSERT_TRUE(waiting->done);
    EXPECT_FALSE(*waiting->value);
}

} // namespace
} // namespace sonorell::testing
