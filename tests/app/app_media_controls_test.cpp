// The program's media session and wake lock as a desktop sees them on the session bus: a board
// asks the screen saver to stay off, and the desktop's "Pause" pauses what the board plays.
#include "app_program_walk.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "platform/dbus_test_support.h"

namespace sonorell::tests {
namespace {

class AppMediaControlsTest : public AppProgramWalk {
protected:
    // Published before the program starts, as a desktop's is.
    ScreenSaverService screenSaver;
};

TEST_F(AppMediaControlsTest, TheBoardKeepsTheDisplayAwakeAndTheDesktopsPausePausesIt)
{
    startOnSampleProfile();
    loadFirstPreset();
    // Nothing has played yet: the lock was asked for by the board, not by playback.
    ASSERT_TRUE(runUntil([this] { return !screenSaver.inhibits.isEmpty(); }));
    EXPECT_EQ(screenSaver.inhibits.first(), QStringLiteral("Sonorell: Playing sound"));
    EXPECT_TRUE(std::holds_alternative<AudioServicePausedState>(harness().get<AudioServiceBloc>()->state()));

    playFirstLocation();
    MprisClient desktop;
    ASSERT_TRUE(desktop.serviceIsPublished());
    ASSERT_TRUE(runUntil([&desktop] {
        return desktop.playerProperty(QStringLiteral("PlaybackStatus")).toString()
            == QLatin1String("Playing");
    }));

    SoundboardLocalButton* location = shownLocations().first();
    const QDBusMessage reply = desktop.callPlayer(QStringLiteral("Pause"));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(runUntil([&] {
        return std::holds_alternative<AudioServicePausedState>(harness().get<AudioServiceBloc>()->state())
            && location->playbackState().state() != KesaPlaybackState::playing;
    })) << toString(location->playbackState().state()).toStdString();
    EXPECT_TRUE(runUntil([&desktop] {
        return desktop.playerProperty(QStringLiteral("PlaybackStatus")).toString() == QLatin1String("Paused");
    }));
    saveToGallery(window.grab().toImage(), QStringLiteral("app_media_controls_paused"));
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

} // namespace
} // namespace sonorell::tests
