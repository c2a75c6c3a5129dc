// The location commands on page playbacks of the stand-in.
#include "local_pipeline_fixture.h"

#include "common/exception_handling/exceptions/playback_exceptions.h"
#include "common/utils/task_utils.h"

namespace sonorell::testing {
namespace {

// Runs commands directly, without a pipeline, either to their end or only up to their first wait.
class LocalCommands : public LocalPipelineFixture {
protected:
    // Blocks until the command's task is finished; an error from the command comes out of this
    // call.
    static void execute(ICommand& command) { waitForTask(command.execute()); }
    // Takes commands built within the call; such a temporary lives until the full expression ends,
    // and so through the whole wait.
    static void execute(ICommand&& command) { waitForTask(command.execute()); }

    // Followed without blocking, so that a test sees the command still waiting.
    static std::shared_ptr<Outcome<bool>> start(ICommand& command)
    {
        // The command is only referenced by its running task, so the caller must keep it alive
        // until the outcome is done.
        return follow(finished(command.execute()));
    }
    // Gives a task without a result a value, so that it fits Outcome<bool>. The task is taken by
    // value and thus lives in the coroutine's frame; if it throws, co_return is not reached and
    // the error passes on to the follower.
    static QCoro::Task<bool> finished(QCoro::Task<void> task)
    {
        co_await std::move(task);
        co_return true;
    }

    static float parameter(const std::shared_ptr<KesaPagePlayback>& playback, const char* name)
    {
        return KESASIM(kesasim_playback_parameter)(playback->handle(), name);
    }
};

TEST_F(LocalCommands, DescriptionsNameTheAssetsAndSituations)
{
    const auto a = local(0);
    const auto b = local(1);
    const auto c = local(2);
    const Situation& s = kRelaxedSituation;
    // None of these commands is executed, so the fades and timers have no effect on the texts.
    // DecisivelySelectAnotherLocal names only the first two of its three locations, while the
    // indecisive form lists all three; LocalChangeSituation ends in a space.
    const std::pair<QString, QString> cases[] = {
        { selection<SelectLocal>(0, a, s)->toString(), QStringLiteral("SelectLocal: harbour relaxed") },
        { selection<ChangeLocal>(0, a, b, s)->toString(),
            QStringLiteral("ChangeLocal: harbour->market relaxed") },
        { selection<LocalChangeSituation>(0, a, s, kMysticalSituation)->toString(),
            QStringLiteral("LocalChangeSituation: harbour relaxed->mystical ") },
        { selection<IndecisivelySelectLocal>(0, a, b, s)->toString(),
            QStringLiteral("IndecisivelySelectLocal: harbour->market relaxed") },
        { DecisivelySelectCurrentLocal(a, b, s, 0).toString(),
            QStringLiteral("DecisivelySelectCurrentLocal: harbour->market relaxed") },
        { DecisivelySelectNextLocal(a, b, s, 0).toString(),
            QStringLiteral("DecisivelySelectNextLocal: harbour->market relaxed") },
        { IndecisivelySelectCurrentLocal(a, b, s, 0).toString(),
            QStringLiteral("IndecisivelySelectCurrentLocal: harbour->market relaxed") },
        { IndecisivelySelectNextLocal(a, b, s, 0).toString(),
            QStringLiteral("IndecisivelySelectNextLocal: harbour->market relaxed") },
        { selection<DecisivelySelectAnotherLocal>(0, a, b, c, s, m_timers)->toString(),
            QStringLiteral("DecisivelySelectAnotherLocal: harbour->market relaxed") },
        { selection<IndecisivelySelectAnotherLocal>(0, a, b, c, s, m_timers)->toString(),
            QStringLiteral("IndecisivelySelectAnotherLocal: harbour market crypt relaxed") },
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(LocalCommands, SelectLocalSetsTheParametersOfTheMomentAndSelectsWithBalancedVolumes)
{
    // The command receives callbacks that read these fields. With a mood taken at construction,
    // the parameter would reflect 0 instead of the 1 set below.
    m_mood = 0;
    auto command = selection<SelectLocal>(3000, local(0), kRelaxedSituation);
    // Read when the command runs, not when it was made.
    m_mood = 1;
    m_intensity = 0.5;
    execute(*command);

    const auto playback = playbackAt(0);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(command->currentPlayback(), playback);
    EXPECT_EQ(parameter(playback, "situation"), 0.125f);
    EXPECT_EQ(parameter(playback, "win_lose"), 0.5f);
    EXPECT_EQ(parameter(playback, "mood"), 0.5f);
    EXPECT_EQ(parameter(playback, "intensity"), 0.5f);
    EXPECT_TRUE(
        std::isnan(parameter(playback, "ga_intensity")) || parameter(playback, "ga_intensity") == 0.0f)
        << "the global-ambience intensity is not a location's";
    EXPECT_TRUE(selected(playback));
    // The fade given to the command must reach the engine unchanged.
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(playback->handle()), 3000);

    // Balanced to the target 1.0: v_i / sqrt(sum of v_i²).
    float volumes[kLayers] = {};
    ASSERT_EQ(KESASIM(kesasim_playback_layer_volumes)(playback->handle(), volumes, kLayers), kLayers);
    double sum = 0;
    for (int i = 1; i <= kLayers; ++i) {
        // Layer i has the raw volume 0.1 × i, so its square is 0.01 × i². For eight layers the sum
        // is 0.01 × 204 = 2.04 with a root of about 1.428, which takes the first layer from 0.1 to
        // about 0.070 and the last from 0.8 to about 0.560.
        sum += 0.01 * i * i;
    }
    for (int i = 0; i < kLayers; ++i) {
        EXPECT_NEAR(volumes[i], 0.1 * (i + 1) / std::sqrt(sum), 1e-6) << i;
    }
    EXPECT_TRUE(localLines().contains(
        QStringLiteral("A I: [Local] Playing location: ") + local(0)->alias().toString()))
        << localLines().join('\n').toStdString();
}

TEST_F(LocalCommands, ParametersAreSetBeforeThePageIsSelected)
{
    // Making the selection itself fail freezes the command between its steps: whatever the
    // playback already holds must have been set earlier.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_SelectPageInstant", KESA_RESULT_OPERATION_FAILED);
    auto command = selection<SelectLocal>(0, local(0), kMysticalSituation);

    const QString error = raised([&] { execute(*command); });

    EXPECT_TRUE(error.startsWith(QStringLiteral("LocalPlaybackException:SelectLocal: harbour mystical")))
        << error.toStdString();
    // The playback was created before the failing step and stays reachable through its location,
    // so its parameters can still be read.
    const auto playback = playbackAt(0, kMysticalSituation);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(parameter(playback, "situation"), 0.375f);
    EXPECT_EQ(parameter(playback, "intensity"), 0.5f);
    EXPECT_FALSE(selected(playback));
}

TEST_F(LocalCommands, MissingContentIsLoggedNotRaised)
{
    // The harbour is built without a combat page, so the command finds no asset and ends before it
    // creates anything.
    execute(*selection<SelectLocal>(0, local(0), kCombatSituation));
    EXPECT_EQ(playbackAt(0, kCombatSituation), nullptr);

    // The forced success answers the call without a playback coming out of it. This reaches the
    // second way to end early: the asset exists, but creation yields null.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_CreatePlayback", KESA_RESULT_SUCCESS);
    auto noPlayback = selection<SelectLocal>(0, local(1), kRelaxedSituation);
    execute(*noPlayback);
    EXPECT_EQ(noPlayback->currentPlayback(), nullptr);
    EXPECT_FALSE(noPlayback->onPlaybackStateChange().has_value());
    // Without a playback there is no state to follow, and the command does not report itself as
    // stopped either; whoever waits for a stop has to check for the missing playback first.
    EXPECT_FALSE(noPlayback->isStopped());

    // The whole list is compared, so each of the two runs must log exactly one warning and nothing
    // else for locations.
    EXPECT_EQ(localLines(),
        (QStringList { QStringLiteral("A W: [Local] localSituationAsset == null"),
            QStringLiteral("A W: [Local] createPlayback == null") }));
}

TEST_F(LocalCommands, ALocationSelectedAgainWhileFadingOutKeepsItsPlayback)
{
    execute(*selection<SelectLocal>(0, local(0), kRelaxedSituation));
    const auto harbour = playbackAt(0);
    advance(std::chrono::milliseconds(500));
    // The harbour begins a fade of 4000 ms here; after the next 1000 ms it is still stopping, with
    // 3000 ms to go.
    execute(*selection<ChangeLocal>(4000, local(0), local(1), kRelaxedSituation));
    advance(std::chrono::milliseconds(1000));
    ASSERT_EQ(harbour->state(), KesaPlaybackState::stopping);

    auto back = selection<ChangeLocal>(4000, local(1), local(0), kRelaxedSituation);
    execute(*back);
    // The fading playback is taken up again instead of a second one being created beside it, hence
    // also the count of 1 below.
    EXPECT_EQ(back->currentPlayback(), harbour);
    EXPECT_EQ(playbackAt(0), harbour);
    EXPECT_EQ(local(0)->allPlaybacks().size(), 1);

    // Long past the first fade and the destroy delay: the watches leave the playing one alone.
    advance(std::chrono::milliseconds(10000));
    EXPECT_TRUE(harbour->isValid());
    EXPECT_EQ(harbour->state(), KesaPlaybackState::playing);
    EXPECT_EQ(playbackAt(0), harbour);
    // The market's playback stopped and went.
    EXPECT_EQ(playbackAt(1), nullptr);
}

TEST_F(LocalCommands, BlendCommandsSetVolumesAndUnSelect)
{
    execute(*selection<SelectLocal>(0, local(0), kRelaxedSituation));
    execute(*selection<IndecisivelySelectLocal>(2000, local(0), local(1), kRelaxedSituation));
    const auto harbour = playbackAt(0);
    const auto market = playbackAt(1);
    // A blend gives both partners half the volume, and both stay selected on the stack.
    EXPECT_EQ(volume(harbour), 0.5f);
    EXPECT_EQ(volume(market), 0.5f);
    EXPECT_TRUE(selected(market));

    // Ends the blend in favour of the second location. The clock is not advanced before the
    // checks, so they see what the command set at once, not the end of its 1000 ms.
    execute(DecisivelySelectNextLocal(local(0), local(1), kRelaxedSituation, 1000));
    EXPECT_FALSE(selected(harbour));
    EXPECT_EQ(volume(market), 1.0f);

    // A location without a playback in the situation is passed over.
    execute(IndecisivelySelectCurrentLocal(local(1), local(2), kRelaxedSituation, 1000));
    // The crypt never had a playback in this test, and the command leaves the market selected when
    // it meets that gap.
    EXPECT_TRUE(selected(market));
}

TEST_F(LocalCommands, AnotherLocalWaitsForTheFadeThenReplacesTheBlend)
{
    execute(*selection<SelectLocal>(0, local(0), kRelaxedSituation));
    execute(*selection<IndecisivelySelectLocal>(0, local(0), local(1), kRelaxedSituation));
    // The command works in two phases: it first returns to the harbour alone, waits for the fade
    // on the virtual timers, and then blends the harbour with the crypt.
    auto command = selection<IndecisivelySelectAnotherLocal>(
        15000, local(0), local(1), local(2), kRelaxedSituation, m_timers);
    auto outcome = start(*command);

    tests::drainEvents();
    EXPECT_FALSE(selected(playbackAt(1))) << "phase 1 ends the blend at once";
    EXPECT_EQ(volume(playbackAt(0)), 1.0f);
    // One millisecond short of the fade: phase 2 must not have begun, so the crypt has no playback
    // yet.
    advance(std::chrono::milliseconds(14999));
    EXPECT_FALSE(outcome->done);
    EXPECT_EQ(playbackAt(2), nullptr);
    advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->error);
    EXPECT_TRUE(selected(playbackAt(2)));
    // The harbour drops from 1.0 back to half, now shared with the crypt instead of the market.
    EXPECT_EQ(volume(playbackAt(0)), 0.5f);
    EXPECT_EQ(volume(playbackAt(2)), 0.5f);
}

TEST_F(LocalCommands, CancelEndsTheWaitWithoutPhase2AndASecondCancelRaises)
{
    execute(*selection<SelectLocal>(0, local(0), kRelaxedSituation));
    auto command = selection<DecisivelySelectAnotherLocal>(
        4000, local(0), local(1), local(2), kRelaxedSituation, m_timers);
    auto outcome = start(*command);
    // Cancelling during the wait ends the task without an error, but phase 2 must not follow.
    command->cancel();
    EXPECT_FALSE(outcome->done) << "the waiter resumes on a later turn";
    tests::drainEvents();
    EXPECT_TRUE(outcome->done);
    // Goes past the 4000 ms of the fade, so a timer left running would have started the crypt by
    // now.
    advance(std::chrono::milliseconds(5000));
    EXPECT_EQ(playbackAt(2), nullptr);
    EXPECT_TRUE(selected(playbackAt(0)));

    // The wait is already over, so there is nothing left to cancel, and the call raises an
    // exception that carries the command's description.
    const QString error = raised([&] { command->cancel(); });
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("LocalPlaybackException:DecisivelySelectAnotherLocal: harbour->market relaxed")))
        << error.toStdString();
}

} // namespace
} // namespace sonorell::testing
