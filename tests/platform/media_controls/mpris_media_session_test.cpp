/*
 * Drives the media session from both ends: state and items go in through its own methods, while a
 * client on a second connection reads properties, gathers change signals and presses buttons as a
 * desktop would. The fixture's callbacks write a word into a shared list, which shows the commands
 * a button reached and their order. Signals travel over the bus, so a test runs the event loop
 * before it counts them. Further cases cover a name already taken, a missing bus and the escaping
 * of track ids.
 */
#include "platform/dbus_test_support.h"
#include "platform/media_controls/mpris_media_session.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"

#include <QDBusObjectPath>
#include <QTest>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

PlaybackState shown(bool playing, QList<MediaControl> controls, AudioProcessingState processing)
{
    return PlaybackState { playing, std::move(controls), processing };
}

const QList<MediaControl> kPausedControls
    = { MediaControl::skipToPrevious(), MediaControl::play(), MediaControl::skipToNext() };

class MprisMediaSessionTest : public ::testing::Test {
protected:
    void start()
    {
        // The callbacks are given by position: play, pause, next, previous. Swapping two would
        // make the button test report the wrong words.
        waitForTask(session.start(MediaSessionCommands { [this] { commands << QStringLiteral("play"); },
            [this] { commands << QStringLiteral("pause"); }, [this] { commands << QStringLiteral("next"); },
            [this] { commands << QStringLiteral("previous"); } }));
    }

    // Declared before the session, so the capture is running when the session is built and still
    // there when it is destroyed.
    InitialisedLogCapture log;
    MprisMediaSession session;
    MprisClient client;
    QStringList commands;
};

TEST_F(MprisMediaSessionTest, PublishesThePlayerWithItsStateAndItem)
{
    start();
    ASSERT_TRUE(session.isPublished());
    EXPECT_TRUE(client.serviceIsPublished());
    session.showPlaybackState(shown(false, kPausedControls, AudioProcessingState::ready));
    // The slash and blank in the id and the blank in the file name are there to show the escaping
    // checked below.
    session.showMediaItem(MediaItem { QStringLiteral("forest/night 1"), QStringLiteral("Deep Woods"),
        QStringLiteral("relaxed"), QUrl::fromLocalFile(QStringLiteral("/tmp/a b.tmp")), false });

    EXPECT_EQ(
        client.property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")).toString(),
        QStringLiteral("Sonorell"));
    EXPECT_EQ(client.playerProperty(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    // The controls shown hold play but not pause, yet CanPause has to be true as well: either of
    // the two makes both available.
    for (const char* name : { "CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanControl" }) {
        EXPECT_TRUE(client.playerProperty(QString::fromLatin1(name)).toBool()) << name;
    }
    const QVariantMap metadata = client.metadata();
    // The slash is byte 2f and the blank byte 20, each written as an underscore and two hex
    // digits. The final 1 of "_201" is the id's own digit.
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
        QStringLiteral("/sonorell/track/forest_2fnight_201"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Deep Woods"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("relaxed"));
    // The art URL travels in encoded form, so the blank must read %20.
    EXPECT_EQ(
        metadata.value(QStringLiteral("mpris:artUrl")).toString(), QStringLiteral("file:///tmp/a%20b.tmp"));
}

TEST_F(MprisMediaSessionTest, AnnouncesEveryChangeOfStateAndItem)
{
    start();
    session.showPlaybackState(shown(false, kPausedControls, AudioProcessingState::idle));
    session.showPlaybackState(
        shown(true, { MediaControl::skipToPrevious(), MediaControl::pause(), MediaControl::skipToNext() },
            AudioProcessingState::ready));
    // Nothing that a desktop sees changed: no signal.
    session.showPlaybackState(
        shown(true, { MediaControl::skipToPrevious(), MediaControl::pause(), MediaControl::skipToNext() },
            AudioProcessingState::ready));
    session.showMediaItem(MediaItem {
        QStringLiteral("id"), QStringLiteral("Sonorell"), QStringLiteral("action"), QUrl(), false });

    // Waiting for three signals and then 50 ms longer gives a surplus fourth time to arrive. The
    // exact count is asserted before the list is indexed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return client.changes.size() >= 3; }, 5000));
    QTest::qWait(50);
    ASSERT_EQ(client.changes.size(), 3);
    // Idle without a play state before: only the buttons changed.
    EXPECT_EQ(client.changes[0],
        (QVariantMap { { QStringLiteral("CanPlay"), true }, { QStringLiteral("CanPause"), true },
            { QStringLiteral("CanGoNext"), true }, { QStringLiteral("CanGoPrevious"), true } }));
    // Play gave way to pause among the controls, but the Can flags stayed the same, so only the
    // status is announced.
    EXPECT_EQ(
        client.changes[1], (QVariantMap { { QStringLiteral("PlaybackStatus"), QStringLiteral("Playing") } }));
    EXPECT_EQ(
        client.changes[2].value(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:album")),
        QStringLiteral("action"));
}

TEST_F(MprisMediaSessionTest, ButtonsRunTheCommandsThatTheControlsOffer)
{
    start();
    // Before the controls are shown no button does anything.
    client.callPlayer(QStringLiteral("Play"));
    client.callPlayer(QStringLiteral("Next"));
    EXPECT_TRUE(commands.isEmpty());

    session.showPlaybackState(shown(false, kPausedControls, AudioProcessingState::ready));
    // While paused, PlayPause and Play both run play, and Pause and Stop both run pause though the
    // controls offer only play. With Next and Previous that makes the first six entries expected
    // below.
    for (const char* method : { "PlayPause", "Play", "Pause", "Stop", "Next", "Previous" }) {
        const QDBusMessage reply = client.callPlayer(QString::fromLatin1(method));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method;
    }
    // Now playing with pause alone: PlayPause turns into pause, and Next, no longer offered, adds
    // nothing. Hence a single seventh entry.
    session.showPlaybackState(shown(true, { MediaControl::pause() }, AudioProcessingState::ready));
    client.callPlayer(QStringLiteral("PlayPause"));
    client.callPlayer(QStringLiteral("Next"));
    EXPECT_EQ(commands,
        (QStringList { QStringLiteral("play"), QStringLiteral("play"), QStringLiteral("pause"),
            QStringLiteral("pause"), QStringLiteral("next"), QStringLiteral("previous"),
            QStringLiteral("pause") }));
}

TEST_F(MprisMediaSessionTest, ReleasesItsNameWhenGone)
{
    {
        // A bus name belongs to one connection, so the rival player needs a connection of its own
        // to hold it.
        MprisMediaSession other(otherConnection(QStringLiteral("other-player")));
        waitForTask(other.start({}));
        ASSERT_TRUE(other.isPublished());
        // The name is taken: the second player stays hidden and says so.
        start();
        EXPECT_FALSE(session.isPublished());
        EXPECT_EQ(log.messagesContaining(QStringLiteral("refused the name")).size(), 1);
    }
    // The rival was destroyed at the end of the block. The bus would hand the name straight to a
    // queued owner, so its disappearance shows that the refused session was not queued.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !client.serviceIsPublished(); }, 5000));
}

TEST(MprisMediaSessionWithoutBus, WarnsOnceAndShowsNothing)
{
    InitialisedLogCapture log;
    MprisMediaSession session(noBus());
    waitForTask(session.start({}));
    // The second start must not warn again, and the show calls after it must cope with a session
    // that was never published.
    waitForTask(session.start({}));
    session.showPlaybackState(PlaybackState { true, kPausedControls, AudioProcessingState::ready });
    session.showMediaItem(
        MediaItem { QStringLiteral("id"), QStringLiteral("Sonorell"), QString(), QUrl(), false });

    EXPECT_FALSE(session.isPublished());
    const QStringList warnings = log.messagesContaining(QStringLiteral("No session bus"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("[C:MprisMediaSession] ")));
    EXPECT_EQ(log.lines().filter(QStringLiteral("No session bus")).first().at(2), QLatin1Char('W'));
}

TEST(MprisTrackId, EscapesEverythingButLettersAndDigits)
{
    // The escaping works on UTF-8 bytes, so "ä" gives two groups, c3 and a4. The underscore is
    // escaped too, as 5f; otherwise the id "a_2db" would share a path with "a-b". An empty id
    // becomes a lone underscore, because an object path may not end in a slash.
    const struct {
        QString id;
        QString element;
    } cases[] = {
        { QStringLiteral("ABCxyz019"), QStringLiteral("ABCxyz019") },
        { QStringLiteral("a_b"), QStringLiteral("a_5fb") },
        { QStringLiteral("a-b/c.d"), QStringLiteral("a_2db_2fc_2ed") },
        { QStringLiteral("ä"), QStringLiteral("_c3_a4") },
        { QString(), QStringLiteral("_") },
    };
    for (const auto& c : cases) {
        const QString path = MprisMediaSession::trackIdPath(c.id);
        EXPECT_EQ(path, QStringLiteral("/sonorell/track/") + c.element) << c.id.toStdString();
        // QDBusObjectPath empties itself when given a path that breaks the D-Bus grammar, so an
        // empty path here means an invalid one.
        EXPECT_FALSE(QDBusObjectPath(path).path().isEmpty())
            << "not a valid object path: " << path.toStdString();
    }
}

} // namespace
} // namespace sonorell::tests
