// The transport's states keep their kind through every copy, a new situation ends the combat
// music, and the button events report their usage when made.
#include "support/log_capture.h"
#include "support/usage_recorder.h"

#include "common/repositories/situation/situation_repository.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_event.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_state.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// Exercises the transport's states and events as plain values, without a bloc. The first test
// chains copies from one stopped state and reads the fields of the copies and of the original. The
// second registers a recording application with the shared usage tracker, creates events and
// compares what was recorded.
TEST(PlaybackControlsStateTest, CopiesKeepTheKindAndANewSituationEndsTheCombatMusic)
{
    const SituationRepository situations;
    const PlaybackControlsStoppedState stopped(nullptr, *situations.situationWithId(QStringLiteral("combat")),
        0.5, 1, QStringLiteral("WIN"), MusicRepeatMode::playlist);

    // The chain ends in a variable of the stopped type, so it compiles only while each copy keeps
    // its own type instead of falling back to a common one.
    const PlaybackControlsStoppedState moodChanged = stopped.withMood(2).withIntensity(0.7);
    EXPECT_EQ(moodChanged.mood, 2);
    EXPECT_EQ(moodChanged.combat, QStringLiteral("WIN")) << "only the situation ends the combat music";
    EXPECT_EQ(stopped.mood, 1) << "the original stays";

    const PlaybackControlsStoppedState relaxed
        = stopped.withSituation(*situations.situationWithId(QStringLiteral("relaxed")));
    EXPECT_EQ(relaxed.situation.id(), QStringLiteral("relaxed"));
    EXPECT_FALSE(relaxed.combat.has_value());

    // Going from stopped to playing is a separate conversion that has to carry over all fields,
    // here the 0.5 intensity and the combat music.
    const PlaybackControlsPlayingState playing = playingState(stopped.withMode(MusicRepeatMode::single));
    EXPECT_EQ(playing.mode, MusicRepeatMode::single);
    EXPECT_DOUBLE_EQ(playing.intensity, 0.5);
    EXPECT_EQ(playing.combat, QStringLiteral("WIN"));
    const PlaybackControlsStates any = playing.withCombat(std::nullopt);
    EXPECT_FALSE(playbackControlsFields(any).combat.has_value());
    EXPECT_TRUE(std::holds_alternative<PlaybackControlsPlayingState>(any));
}

TEST(PlaybackControlsEventTest, ButtonEventsReportTheirUsageWhenMade)
{
    auto application = std::make_shared<RecordingApplication>();
    // Must come before the first event is made, because the constructors do the reporting.
    UsageTracker::instance().registerApplication(application);
    tests::LogCapture log;
    log.init(nullptr);

    // The events are temporaries that no bloc receives, so the records can only stem from their
    // construction.
    PlaybackControlsFavoriteChanged(true);
    PlaybackControlsRepeatModeChanged(MusicRepeatMode::single);
    PlaybackControlsWinningOrLosingSelected(QStringLiteral("WIN"));
    PlaybackControlsWinningOrLosingUnSelected(QStringLiteral("LOSE"));
    PlaybackControlsSkipNextButtonPressed();

    // Five events leave four records in the order they were made: the skip adds none, and
    // selecting and unselecting share one label.
    EXPECT_EQ(application->record,
        QStringList({ "FavoriteButton|true", "RepeatModeChanged|single",
            "WinLooseButtonPressed|musicAliasProductionCode : WIN",
            "WinLooseButtonPressed|musicAliasProductionCode : LOSE" }));
}

} // namespace
} // namespace sonorell::testing
