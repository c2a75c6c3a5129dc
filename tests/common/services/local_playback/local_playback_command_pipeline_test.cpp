// The location pipeline on the stand-in: order, the 50 ms tick, the wait for the oldest selection's
// stop, errors and clearing.
#include "local_pipeline_fixture.h"

#include "common/exception_handling/exceptions/playback_exceptions.h"

namespace sonorell::testing {
namespace {

using std::chrono::milliseconds;

// Drives commands through a pipeline that is made on first use, and collects the exceptions it
// reports as text.
class LocalPipeline : public LocalPipelineFixture {
protected:
    void TearDown() override
    {
        // The pipeline goes first, while the stack and the timers it works with still exist. A
        // test may have disposed of it already, so dispose() is also called a second time.
        if (m_pipeline) {
            m_pipeline->dispose();
        }
        LocalPipelineFixture::TearDown();
    }

    // The maximum counts only in the call that creates the pipeline; later calls return the same
    // one whatever they pass. A test that wants another maximum must therefore name it in its
    // first call.
    LocalPlaybackCommandPipeline& pipeline(int maximum = 3)
    {
        if (!m_pipeline) {
            m_pipeline = makePipeline(maximum);
            // The subscription is kept in a member so that it lasts as long as the test; errors
            // reach the tests only through this list.
            m_subscription = m_pipeline->exceptionStream().listen(
                [this](const LocalPlaybackException& exception) { m_exceptions << exception.toString(); });
        }
        return *m_pipeline;
    }

    void select(int location, int fade = 0)
    {
        pipeline().add(selection<SelectLocal>(fade, local(location), kRelaxedSituation));
    }
    // With the default fade the location left behind sounds for another 4000 ms, long after the
    // next ticks.
    void change(int from, int to, int fade = 4000)
    {
        pipeline().add(selection<ChangeLocal>(fade, local(from), local(to), kRelaxedSituation));
    }

    std::shared_ptr<LocalPlaybackCommandPipeline> m_pipeline;
    KesaStreamSubscription m_subscription;
    QStringList m_exceptions;
};

TEST_F(LocalPipeline, TheTimerStopsOnAnEmptyQueueAndAddRestartsIt)
{
    auto& commands = pipeline();
    EXPECT_TRUE(commands.isTimerActive()) << "runs from construction";
    // The first tick finds the queue empty and stops the timer.
    advance(milliseconds(50));
    EXPECT_FALSE(commands.isTimerActive());

    advance(milliseconds(1000));
    select(0);
    EXPECT_TRUE(commands.isTimerActive());
    // The restarted timer counts a full 50 ms from the add, not from the ticks before it stopped:
    // nothing at 49 ms, the command at 50 ms.
    advance(milliseconds(49));
    EXPECT_EQ(playbackAt(0), nullptr);
    advance(milliseconds(1));
    EXPECT_TRUE(selected(playbackAt(0)));
    advance(milliseconds(50));
    EXPECT_FALSE(commands.isTimerActive());
}

TEST_F(LocalPipeline, RunsOneCommandPerTickInOrder)
{
    select(0);
    change(0, 1);
    change(1, 2);
    // The commands fall due at 50, 100 and 150 ms, so after 100 ms the second has run and the
    // third has not.
    advance(milliseconds(100));
    EXPECT_NE(playbackAt(1), nullptr);
    EXPECT_EQ(playbackAt(2), nullptr);
    advance(milliseconds(50));
    EXPECT_TRUE(selected(playbackAt(2)));
    EXPECT_FALSE(selected(playbackAt(1)));
    // The harbour and the market are still fading out, and their selections count as active until
    // they stop.
    EXPECT_EQ(m_pipeline->activeCount(), 3);
}

TEST_F(LocalPipeline, TheFifthSelectionWaitsUntilTheOldestPlaybackStopped)
{
    // With a maximum of 3, four selections run at 50, 100, 150 and 200 ms; the fifth, due at 250
    // ms, finds four active and has to wait.
    select(0);
    for (int i = 0; i < 4; ++i) {
        change(i, i + 1);
    }
    // The harbour fades out from 100 ms on, for 4000 ms.
    advance(milliseconds(300));
    const auto harbour = playbackAt(0);
    ASSERT_EQ(harbour->state(), KesaPlaybackState::stopping);
    EXPECT_TRUE(selected(playbackAt(3)));

    // Now at 4000 ms, 100 ms before the harbour's fade ends at 4100 ms.
    advance(milliseconds(3700));
    EXPECT_EQ(playbackAt(4), nullptr) << "held back while the harbour still sounds";
    EXPECT_TRUE(m_pipeline->isRunning());
    // At 4200 ms the fade is over; the further 50 ms leave room for the tick that runs the held
    // command.
    advance(milliseconds(200));
    EXPECT_EQ(harbour->state(), KesaPlaybackState::stopped);
    advance(milliseconds(50));
    EXPECT_TRUE(selected(playbackAt(4)));
    EXPECT_EQ(m_pipeline->activeCount(), 4) << "at most the maximum plus one";
    EXPECT_TRUE(m_exceptions.isEmpty());
}

TEST_F(LocalPipeline, ASelectionWithoutPlaybackIsDroppedWithoutWait)
{
    // Must be the first call, as it fixes the maximum at 1. The harbour has no combat page, so
    // this selection gets no playback; if it still counted, the third command would wait for a
    // stop that cannot come.
    pipeline(1).add(selection<SelectLocal>(0, local(0), kCombatSituation));
    change(0, 1);
    change(1, 2);
    advance(milliseconds(150));
    EXPECT_TRUE(selected(playbackAt(2))) << "the third command ran at the third tick";
    EXPECT_EQ(m_pipeline->activeCount(), 2);
}

TEST_F(LocalPipeline, APlaybackSelectedAgainDoesNotHoldThePipeline)
{
    // A, B, C, A: the oldest selection's playback is the current one again.
    select(0);
    change(0, 1);
    change(1, 2);
    change(2, 0);
    change(0, 3);
    // Five ticks for five commands, so the last one has to run without any wait, although four
    // selections came before it.
    advance(milliseconds(250));
    EXPECT_TRUE(selected(playbackAt(3)));
    EXPECT_FALSE(m_pipeline->isRunning());
    EXPECT_FALSE(localLines().join('\n').contains(QStringLiteral("did not stop")));
}

TEST_F(LocalPipeline, ASeriesOfBlendsDoesNotHoldThePipeline)
{
    // The harbour sounds throughout; each new blend partner replaces the last one.
    select(0);
    for (int next = 1; next <= 4; ++next) {
        // Each round adds a blend and then a return to the harbour alone, so the harbour is never
        // deselected and its first selection never stops.
        pipeline().add(selection<IndecisivelySelectLocal>(1000, local(0), local(next), kRelaxedSituation));
        pipeline().add(
            std::make_shared<IndecisivelySelectCurrentLocal>(local(0), local(next), kRelaxedSituation, 1000));
    }
    // Without the mend the harbour's selection, never stopping, would hold the fifth blend for ever;
    // the fading partners are waited for as usual.
    advance(milliseconds(9 * 50 + 1000));
    // The last return leaves only the harbour selected, at full volume; the swamp's playback
    // exists but has been deselected.
    EXPECT_TRUE(selected(playbackAt(0)));
    EXPECT_EQ(volume(playbackAt(0)), 1.0f);
    EXPECT_NE(playbackAt(4), nullptr) << "the last blend ran";
    EXPECT_FALSE(selected(playbackAt(4)));
    EXPECT_EQ(m_pipeline->queuedCount(), 0);
}

TEST_F(LocalPipeline, APlaybackThatDoesNotStopInTimeIsGivenUpWithAWarning)
{
    // Longer than any configured transition: the wait ends 17000 ms after it began.
    select(0);
    // The harbour fades from 100 ms to 30100 ms, far beyond the limit of the wait.
    change(0, 1, 30000);
    change(1, 2, 0);
    change(2, 3, 0);
    change(3, 4, 0);
    // The wait starts when the fifth command falls due at 250 ms and so ends at 17250 ms: at 17150
    // ms it still holds, at 17350 ms the command has run.
    advance(milliseconds(250 + 16900));
    EXPECT_EQ(playbackAt(4), nullptr);
    advance(milliseconds(200));
    EXPECT_TRUE(selected(playbackAt(4)));
    // Giving up only ends the wait; the playback itself goes on fading.
    EXPECT_EQ(playbackAt(0)->state(), KesaPlaybackState::stopping);
    EXPECT_EQ(localLines().filter(QStringLiteral("did not stop")),
        QStringList { QStringLiteral("A W: [Local] Playback ") + QString::number(playbackAt(0)->handle())
            + QStringLiteral(
                " of SelectLocal: harbour relaxed did not stop within 17000 ms; no longer waited for.") });
}

TEST_F(LocalPipeline, AnEngineErrorIsReportedAndTheNextCommandStillRuns)
{
    select(0);
    change(0, 1);
    change(1, 2);
    advance(milliseconds(50));
    // Set after the first tick, so that it hits the change to the market, which fails while
    // deselecting the harbour.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_UnSelectPageInstant", KESA_RESULT_OPERATION_FAILED);
    advance(milliseconds(50));
    ASSERT_EQ(m_exceptions.size(), 1);
    EXPECT_TRUE(m_exceptions[0].startsWith(
        QStringLiteral("LocalPlaybackException:ChangeLocal: harbour->market relaxed")))
        << m_exceptions[0].toStdString();
    // The text must go on after the description, so that the cause is not lost.
    EXPECT_GT(m_exceptions[0].size(),
        QStringLiteral("LocalPlaybackException:ChangeLocal: harbour->market relaxed").size());
    EXPECT_EQ(playbackAt(1), nullptr) << "the command stopped at its failing step";
    const QStringList errors = m_log->lines().filter(QStringLiteral(" E: "));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("[F:"))) << errors[0].toStdString();
    EXPECT_TRUE(m_log->lines().join('\n').contains(m_exceptions[0].section('\n', 0, 0)));

    // The failed command is not repeated and does not block the queue; the next tick runs the
    // change to the crypt.
    advance(milliseconds(50));
    EXPECT_TRUE(selected(playbackAt(2)));
}

TEST_F(LocalPipeline, AnErrorAfterTheWaitIsWrappedByThePipeline)
{
    select(0);
    pipeline().add(selection<IndecisivelySelectLocal>(0, local(0), local(1), kRelaxedSituation));
    pipeline().add(selection<DecisivelySelectAnotherLocal>(
        1000, local(0), local(1), local(2), kRelaxedSituation, m_timers));
    advance(milliseconds(150));
    // By 150 ms the third command has finished its first phase and is waiting; the failure set now
    // meets its second phase, 1000 ms later.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_UnSelectPageInstant", KESA_RESULT_OPERATION_FAILED);
    advance(milliseconds(1000));
    ASSERT_EQ(m_exceptions.size(), 1);
    // The text names the pipeline and not the command, unlike an error raised before a wait.
    EXPECT_TRUE(
        m_exceptions[0].startsWith(QStringLiteral("LocalPlaybackException:LocalPlaybackCommandPipeline")))
        << m_exceptions[0].toStdString();
}

TEST_F(LocalPipeline, AnotherLocalHoldsThePipelineForItsFade)
{
    select(0);
    pipeline().add(selection<IndecisivelySelectLocal>(15000, local(0), local(1), kRelaxedSituation));
    pipeline().add(selection<IndecisivelySelectAnotherLocal>(
        15000, local(0), local(1), local(2), kRelaxedSituation, m_timers));
    select(3);
    // The third command starts at 150 ms and waits 15000 ms, so this stops 1 ms before its end.
    // The selection of the tower has been queued all that time.
    advance(milliseconds(150 + 14999));
    EXPECT_EQ(playbackAt(2), nullptr);
    EXPECT_EQ(playbackAt(3), nullptr) << "held back by the wait";
    advance(milliseconds(1));
    EXPECT_TRUE(selected(playbackAt(2)));
    // The held selection runs on the next tick after the wait, not together with the second phase.
    advance(milliseconds(50));
    EXPECT_TRUE(selected(playbackAt(3)));
}

TEST_F(LocalPipeline, ClearEndsTheWaitWithoutPhase2AndTheNextAddRunsAgain)
{
    select(0);
    pipeline().add(selection<IndecisivelySelectLocal>(15000, local(0), local(1), kRelaxedSituation));
    pipeline().add(selection<IndecisivelySelectAnotherLocal>(
        15000, local(0), local(1), local(2), kRelaxedSituation, m_timers));
    select(3);
    // Long enough for the third command to be in its wait, with the tower's selection still queued
    // behind it.
    advance(milliseconds(1000));

    m_pipeline->clear();
    EXPECT_FALSE(m_pipeline->isTimerActive());
    EXPECT_EQ(m_pipeline->queuedCount(), 0);
    EXPECT_EQ(m_pipeline->activeCount(), 0);
    EXPECT_FALSE(m_pipeline->isRunning());
    // Goes beyond the 15000 ms of the cancelled wait, so a second phase that was still pending
    // would show.
    advance(milliseconds(20000));
    EXPECT_EQ(playbackAt(2), nullptr) << "no phase 2";
    EXPECT_EQ(playbackAt(3), nullptr) << "dropped by the clear";

    select(4);
    advance(milliseconds(50));
    EXPECT_TRUE(selected(playbackAt(4)));
    // A wait ended by clear() is not reported as an error.
    EXPECT_TRUE(m_exceptions.isEmpty());
}

TEST_F(LocalPipeline, DisposeClosesTheExceptionStream)
{
    bool done = false;
    auto subscription
        = pipeline().exceptionStream().listen([](const LocalPlaybackException&) {}, [&] { done = true; });
    // The listener's closing callback is checked only after the events have been drained, so it
    // may arrive on a later turn.
    m_pipeline->dispose();
    tests::drainEvents();
    EXPECT_TRUE(done);
    EXPECT_FALSE(m_pipeline->isTimerActive());
}

} // namespace
} // namespace sonorell::testing
