/*
 * Drives the audio service holder with events and checks the states it publishes, the handler
 * behind it and what the desktop sees over D-Bus. Events go into the holder, which calls the
 * handler; changes in the handler come back to the holder as states and go out to the media
 * session. The fixture records the type name of each published state, and tests wait for a total
 * number of them because the work is asynchronous. The handler lives in a static instance, so it
 * is reset around each test. Most behaviour needs AudioServiceInit first, since there is no
 * handler before it.
 */
#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/models/alias/music_alias.h"
#include "common/services/audio_service/audio_service.h"
#include "common/utils/task_utils.h"
#include "platform/dbus_test_support.h"
#include "platform/media_controls/mpris_media_session.h"
#include "platform/screen_saver_wake_lock.h"
#include "support/reported_errors.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Differs from the playing list in the middle button alone, which offers the action that is
// possible next.
const QList<MediaControl> kPausedControls
    = { MediaControl::skipToPrevious(), MediaControl::play(), MediaControl::skipToNext() };
const QList<MediaControl> kPlayingControls
    = { MediaControl::skipToPrevious(), MediaControl::pause(), MediaControl::skipToNext() };

// Builds a music whose name is the one thing that varies; the ids, hash and codes are fixed
// because the tests look at the title alone.
std::shared_ptr<const Music> music(const QString& name)
{
    const MusicAsset asset(
        AssetVariantFields { UuidValue(QStringLiteral("0b6f1b8e-5d2a-4c35-9d1e-7a3f0c2b9e41")), 5,
            QStringLiteral("hash"), QStringLiteral("PC-M"), QStringLiteral("harbour") },
        UuidValue(QStringLiteral("5c1d7e2a-8f34-4b6e-a0c9-3d2e1f4b5a67")), std::nullopt, {});
    return std::make_shared<const Music>(MusicAlias::fromAlias(
        Alias(AliasModel({ .name = name, .tags = { QStringLiteral("aliasProductionCode=M-1") } }),
            std::make_shared<const MusicAsset>(asset))));
}

// The holder over the real handler, media session and wake lock, on the test's own bus.
class AudioServiceBlocTest : public ::testing::Test {
protected:
    // Resets before the test as well as after it, so a handler left behind elsewhere cannot make
    // the first init fail.
    explicit AudioServiceBlocTest(bool developerMode = false)
        : reported(developerMode)
    {
        resetMediaService();
    }
    // The holder goes first, while the handler it listens to still exists; then the static
    // instances are cleared.
    ~AudioServiceBlocTest() override
    {
        bloc.reset();
        resetMediaService();
    }

    // Clears both static instances. Without this the next AudioServiceInit would end with "The
    // media handler is already set."
    static void resetMediaService()
    {
        AudioService::resetForTesting();
        DefaultAudioHandler::resetForTesting();
    }

    // Starts listening before an event can be added, so the list of states is complete from the
    // first one. The defaults use the real wake lock and leave the session factory empty; tests
    // without a bus pass their own.
    void makeBloc(std::shared_ptr<IWakeLock> wakeLock = std::make_shared<ScreenSaverWakeLock>(),
        AudioService::SessionFactory sessionFactory = {})
    {
        bloc = std::make_unique<AudioServiceBloc>(std::move(wakeLock), std::move(sessionFactory));
        subscription
            = bloc->listen([this](const AudioServiceStates& state) { states << blocTypeName(state); });
    }

    // Adds the event and waits until the holder has published `expected` states in all.
    template <typename Event> void addAndWait(Event event, qsizetype expected)
    {
        bloc->add(std::move(event));
        // Runs the event loop while waiting. The number is a total since makeBloc, not an
        // increment: after init() has produced one state, the next event waits for 2.
        ASSERT_TRUE(QTest::qWaitFor([&] { return states.size() >= expected; }, 5000))
            << states.join(QLatin1Char(',')).toStdString();
    }

    // Leaves exactly one state in the list, the paused one, which is why later totals start at 2.
    void init()
    {
        makeBloc();
        addAndWait(AudioServiceInit(), 1);
    }

    // Reads the state from the handler itself, so it needs a successful init; before that there is
    // no handler to ask.
    const PlaybackState& playback() const { return bloc->handler()->playbackState().value(); }

    ReportedErrors reported;
    // Records the requests to keep the display awake. It is declared ahead of the holder and
    // therefore destroyed after it.
    ScreenSaverService screenSaver;
    std::unique_ptr<AudioServiceBloc> bloc;
    BlocBase::Subscription subscription;
    QStringList states;
};

TEST_F(AudioServiceBlocTest, InitShowsPausedControls)
{
    init();
    EXPECT_EQ(states, QStringList { QStringLiteral("AudioServicePausedState") });
    ASSERT_TRUE(bloc->handler());
    // The holder does not keep a handler of its own; it exposes the static instance.
    EXPECT_EQ(bloc->handler(), DefaultAudioHandler::instance());
    // Idle marks that nothing has been played yet. After a pause the processing state is ready
    // instead.
    EXPECT_EQ(playback(), (PlaybackState { false, kPausedControls, AudioProcessingState::idle }));
    EXPECT_TRUE(reported.texts().isEmpty());
}

// Passes developer mode to the log capture, which turns on the entry and exit lines of functions.
class AudioServiceBlocDeveloperTest : public AudioServiceBlocTest {
protected:
    AudioServiceBlocDeveloperTest()
        : AudioServiceBlocTest(true)
    {
    }
};

TEST_F(AudioServiceBlocDeveloperTest, InitPlayPauseAndShutdownLogEntryAndExit)
{
    init();
    addAndWait(AudioServicePlay(), 2);
    addAndWait(AudioServicePause(), 3);
    addAndWait(AudioServiceShutdown(), 4);
    // Publishes a fifth state even after the shutdown, yet adds no pair of log lines, so the count
    // stays at four.
    addAndWait(AudioServiceNext(), 5);
    // One pair each for init, play, pause and shutdown; none for the other events.
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Function entered: ")).size(), 4);
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Function leaving: ")).size(), 4);
}

// Passes an item straight to the handler and follows it to the metadata on the bus, where the
// album field carries the situation.
TEST_F(AudioServiceBlocDeveloperTest, MediaItemsReachTheDesktop)
{
    MprisClient client;
    init();
    const MediaItem item { QStringLiteral("loc-1"), QStringLiteral("Harbour"), QStringLiteral("action"),
        QUrl::fromLocalFile(QStringLiteral("/tmp/albumArt.tmp")), false };
    bloc->handler()->updateMediaItem(item);
    EXPECT_EQ(bloc->handler()->mediaItem().value(), item);
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("I should update the MediaItem")),
        QStringList {
            QStringLiteral("[C:DefaultAudioHandler] [F:updateMediaItem] I should update the MediaItem") });
    // The metadata travels over the bus, so it arrives some time after the handler has taken the
    // item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.metadata().isEmpty(); }, 5000));
    const QVariantMap metadata = client.metadata();
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Harbour"));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("action"));
    EXPECT_EQ(metadata.value(QStringLiteral("mpris:artUrl")).toString(),
        QStringLiteral("file:///tmp/albumArt.tmp"));
}

TEST_F(AudioServiceBlocTest, MediaItemsTakeTheMusicNameOnceAnItemExists)
{
    MprisClient client;
    init();
    const QString artPath = QDir(reported.capture.documentsPath()).filePath(QStringLiteral("albumArt.tmp"));
    const auto item = [this] { return bloc->handler()->mediaItem().value(); };
    // The first row has the music Gulls but still gets the program's name, because no item exists
    // yet. The second finds an item and takes the title Storm. The third has no music and goes
    // back to the program's name.
    const struct {
        QString id;
        QString situation;
        std::shared_ptr<const Music> music;
        QString title;
    } updates[] = {
        // The first item is new: the program's name even with a music.
        { QStringLiteral("harbour"), QStringLiteral("Relaxed"), music(QStringLiteral("Gulls")),
            QStringLiteral("Sonorell") },
        { QStringLiteral("harbour"), QStringLiteral("Action"), music(QStringLiteral("Storm")),
            QStringLiteral("Storm") },
        { QStringLiteral("tavern"), QStringLiteral("Suspense"), nullptr, QStringLiteral("Sonorell") },
    };
    for (const auto& update : updates) {
        // Removing the picture proves that each update writes it again and does not rely on the
        // earlier copy.
        QFile::remove(artPath);
        bloc->add(AudioServiceMvpInfoUpdated(update.id, update.situation, update.music));
        // The situation differs from row to row, so the item of the previous row cannot end this
        // wait early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return item() && item()->album == update.situation; }, 5000));
        EXPECT_EQ(item(),
            (MediaItem { update.id, update.title, update.situation, QUrl::fromLocalFile(artPath), false }));
        EXPECT_TRUE(QFile::exists(artPath));
        // Waits separately for the desktop, which lags behind the handler's own item.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return client.metadata().value(QStringLiteral("xesam:title")).toString() == update.title; },
            5000));
    }
    const QVariantMap metadata = client.metadata();
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Suspense"));
    EXPECT_EQ(
        metadata.value(QStringLiteral("mpris:artUrl")).toString(), QUrl::fromLocalFile(artPath).toString());
    // The item follows the holder's events alone: it publishes no state of its own.
    EXPECT_EQ(states, QStringList { QStringLiteral("AudioServicePausedState") });
}

TEST_F(AudioServiceBlocTest, AnAlbumArtThatCannotBeWrittenEndsInTheErrorState)
{
    init();
    // Seeds an item whose id can be recognised afterwards, to show whether the failed update
    // replaced it.
    bloc->handler()->updateMediaItem(MediaItem {
        QStringLiteral("old"), QStringLiteral("Sonorell"), QStringLiteral("Relaxed"), QUrl(), false });
    // A folder in place of the picture file makes the write fail.
    ASSERT_TRUE(QDir(reported.capture.documentsPath()).mkpath(QStringLiteral("albumArt.tmp")));
    addAndWait(AudioServiceMvpInfoUpdated(QStringLiteral("new"), QStringLiteral("Action")), 2);
    EXPECT_EQ(states.last(), QStringLiteral("AudioServiceErrorState"));
    ASSERT_EQ(reported.texts().size(), 1);
    EXPECT_TRUE(reported.texts().first().startsWith(QStringLiteral("The album art cannot be written")));
    // The old item is still there, so a failed picture stops the update before the handler's item
    // is touched.
    EXPECT_EQ(bloc->handler()->mediaItem().value()->id, QStringLiteral("old"));
}

TEST_F(AudioServiceBlocTest, NoEntryOrExitLinesOutsideDeveloperMode)
{
    init();
    addAndWait(AudioServicePlay(), 2);
    EXPECT_TRUE(reported.capture.messagesContaining(QStringLiteral("Function ")).isEmpty());
}

TEST_F(AudioServiceBlocTest, PlayLeadsToPlayingThroughTheHandlerAndKeepsTheDisplayAwakeOnce)
{
    init();
    addAndWait(AudioServicePlay(), 2);
    EXPECT_EQ(states.last(), QStringLiteral("AudioServicePlayingState"));
    EXPECT_EQ(playback(), (PlaybackState { true, kPlayingControls, AudioProcessingState::ready }));
    // The request reaches the screen saver service over the bus and can arrive after the playing
    // state.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !screenSaver.inhibits.isEmpty(); }, 5000));

    addAndWait(AudioServicePause(), 3);
    EXPECT_EQ(states.last(), QStringLiteral("AudioServicePausedState"));
    // The processing state stays ready through a pause; just the playing flag and the controls
    // change.
    EXPECT_EQ(playback(), (PlaybackState { false, kPausedControls, AudioProcessingState::ready }));

    addAndWait(AudioServicePlay(), 4);
    EXPECT_EQ(states.last(), QStringLiteral("AudioServicePlayingState"));
    // Gives a second request time to arrive, since its absence cannot be waited for directly.
    QTest::qWait(50);
    // Still one request after play, pause and play: the first one is not repeated when playback
    // resumes.
    EXPECT_EQ(screenSaver.inhibits.size(), 1);
}

// A repeated init is refused because the handler is set once for the process. The error must not
// cost the holder its existing handler or its subscription.
TEST_F(AudioServiceBlocTest, SecondInitFailsAndKeepsTheFirstHandler)
{
    init();
    const std::shared_ptr<DefaultAudioHandler> first = bloc->handler();
    addAndWait(AudioServiceInit(), 2);
    EXPECT_EQ(states.last(), QStringLiteral("AudioServiceErrorState"));
    EXPECT_EQ(reported.texts(), QStringList { QStringLiteral("The media handler is already set.") });
    EXPECT_EQ(bloc->handler(), first);
    // The first subscription still drives the holder.
    addAndWait(AudioServicePlay(), 3);
    EXPECT_EQ(states.last(), QStringLiteral("AudioServicePlayingState"));
}

// With no handler to call, both events end in an error state and a reported error, and no request
// to keep the display awake goes out.
TEST_F(AudioServiceBlocTest, EventsBeforeInitEndInTheErrorState)
{
    makeBloc();
    addAndWait(AudioServicePlay(), 1);
    addAndWait(AudioServiceShutdown(), 2);
    EXPECT_EQ(states,
        (QStringList { QStringLiteral("AudioServiceErrorState"), QStringLiteral("AudioServiceErrorState") }));
    EXPECT_EQ(reported.texts().size(), 2);
    EXPECT_TRUE(screenSaver.inhibits.isEmpty());
}

TEST_F(AudioServiceBlocTest, ShutdownStopsTheHandlerAndTheHolderNoLongerFollowsIt)
{
    init();
    addAndWait(AudioServicePlay(), 2);
    addAndWait(AudioServiceShutdown(), 3);
    EXPECT_EQ(states.last(), QStringLiteral("AudioServiceUninitializedState"));
    EXPECT_EQ(playback().processingState, AudioProcessingState::idle);

    // Calls the handler directly. If the holder still followed it, this would add a fourth state
    // to paused, playing and uninitialised.
    bloc->handler()->pause();
    QTest::qWait(50);
    EXPECT_EQ(states.size(), 3);
}

TEST_F(AudioServiceBlocTest, SkipsOfTheHandlerReachTheHolder)
{
    init();
    // Skipping from the handler's side takes the return path: the holder turns each skip into a
    // state without an event from the test.
    bloc->handler()->skipToNext();
    bloc->handler()->skipToPrevious();
    ASSERT_TRUE(QTest::qWaitFor([this] { return states.size() >= 3; }, 5000));
    // Leaves out the paused state that init published.
    EXPECT_EQ(states.mid(1),
        (QStringList {
            QStringLiteral("AudioServiceNextState"), QStringLiteral("AudioServicePreviousState") }));
}

TEST_F(AudioServiceBlocTest, CloseStopsFollowingTheHandler)
{
    init();
    bloc->close();
    bloc->handler()->play();
    // Leaves time for a late state to arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(states.size(), 1);
    // Shows that closing ends the subscription itself. Had the handler's change still been passed
    // on, the closed holder would have logged a dropped event.
    EXPECT_TRUE(reported.capture.messagesContaining(QStringLiteral("Event after close dropped")).isEmpty());
}

TEST_F(AudioServiceBlocTest, TheDesktopSeesAndDrivesThePlayer)
{
    MprisClient client;
    init();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.serviceIsPublished(); }, 5000));
    // The desktop is told Stopped while the handler is idle, although the holder's own state at
    // this moment is the paused one.
    EXPECT_EQ(client.playerProperty(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
    EXPECT_TRUE(client.playerProperty(QStringLiteral("CanGoNext")).toBool());

    // PlayPause is a toggle: it starts playback here and pauses it when called again below.
    client.callPlayer(QStringLiteral("PlayPause"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return states.size() >= 2; }, 5000));
    EXPECT_EQ(states.last(), QStringLiteral("AudioServicePlayingState"));
    // The property is read again until it changes, because the session publishes it separately
    // from the holder's state.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return client.playerProperty(QStringLiteral("PlaybackStatus")).toString()
                == QLatin1String("Playing");
        },
        5000));

    client.callPlayer(QStringLiteral("Next"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return states.size() >= 3; }, 5000));
    EXPECT_EQ(states.last(), QStringLiteral("AudioServiceNextState"));

    client.callPlayer(QStringLiteral("PlayPause"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return states.size() >= 4; }, 5000));
    // The toggle leads to paused, so the Next call in between did not end the playing state of the
    // handler.
    EXPECT_EQ(states.last(), QStringLiteral("AudioServicePausedState"));
}

TEST_F(AudioServiceBlocTest, WithoutASessionBusPlayAndPauseStillWork)
{
    // Both users of the bus, the wake lock and the media session, get a connection that is not
    // available.
    makeBloc(std::make_shared<ScreenSaverWakeLock>(noBus()),
        [] { return std::make_unique<MprisMediaSession>(noBus()); });
    addAndWait(AudioServiceInit(), 1);
    addAndWait(AudioServicePlay(), 2);
    addAndWait(AudioServicePause(), 3);
    EXPECT_EQ(states,
        (QStringList { QStringLiteral("AudioServicePausedState"), QStringLiteral("AudioServicePlayingState"),
            QStringLiteral("AudioServicePausedState") }));
    // Each of the two notes its missing bus once, and the check at the end confirms that neither
    // is raised as an error.
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("No session bus")).size(), 1);
    EXPECT_EQ(
        reported.capture.messagesContaining(QStringLiteral("The display cannot be kept awake")).size(), 1);
    EXPECT_TRUE(reported.texts().isEmpty());
}

} // namespace
} // namespace sonorell::tests
