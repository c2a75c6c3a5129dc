// Catalogue previews through the Qt audio-file player, at the volume controls' loudness, from
// files of a content folder of the test's own.
#include "support/audio_files.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/sound_server.h"
#include "support/stack_fixture.h"

#include "common/data_providers/file_manager/asset_file_manager.h"
#include "features/soundboard/blocs/audio_preview/audio_preview_bloc.h"
#include "features/soundboard/blocs/scene_state_source.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/utils/volume_factors.h"
#include "platform/audio_player/qt_audio_file_player.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// Upper bound for each polled wait below. A wait returns as soon as its condition holds, so the
// full ten seconds pass only when an expectation is not met.
constexpr int kWaitMs = 10000;

// Tests write files below m_content, build a bloc over that folder with make() and drive it with
// events. Results are read in three places: the bloc's state, the player behind m_player and the
// failure lines in the captured log.
class AudioPreviewBlocTest : public StackFixture {
protected:
    void SetUp() override
    {
        StackFixture::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so without this
        // check the rest would run on a half-built stack.
        if (HasFatalFailure()) {
            return;
        }
        m_hasSoundServer = m_server.start();
        m_log = std::make_unique<tests::InitialisedLogCapture>(true);
        for (const char* symbol : { "Music", "locals", "Globals", "Sounds" }) {
            createStack(QString::fromLatin1(symbol));
        }
        ASSERT_TRUE(m_content.isValid());
        RecoverSnapshot snapshot;
        // The sound test passes the same 0.5 to soundVolumeFactor for its expected loudness, so
        // the two values must change together.
        snapshot.soundVolume = 0.5;
        m_volumes = std::make_unique<VolumeControlsBloc>(
            *m_factory, AppPlaybackConfig::defaults(), snapshot, m_scenes);
        tests::drainEvents();
    }

    void TearDown() override
    {
        // The preview goes first because it was built on a reference to the volume bloc, and the
        // stack under both goes last. Either pointer is null when SetUp or the test ended early.
        if (m_preview) {
            m_preview->close();
        }
        if (m_volumes) {
            m_volumes->close();
        }
        StackFixture::TearDown();
    }

    void requireSoundServer()
    {
        if (!m_hasSoundServer) {
            GTEST_SKIP() << m_server.error().toStdString();
        }
    }

    void make(AudioPreviewKind kind)
    {
        // A second call replaces the earlier bloc. Tests use m_player straight after make(), so
        // the factory has to run while the bloc is being constructed.
        m_preview = std::make_unique<AudioPreviewBloc>(AudioPreviewState::init(),
            std::make_shared<AssetFileManager>(m_content.path()), kind, *m_volumes, [this] {
                auto player = std::make_unique<QtAudioFilePlayer>();
                // The address is taken before ownership passes to the bloc. It is a borrowed
                // pointer, good only as long as that bloc keeps its player.
                m_player = player.get();
                return player;
            });
    }

    void tone(const QString& relativePath, int milliseconds = 5000)
    {
        QDir().mkpath(QFileInfo(m_content.filePath(relativePath)).path());
        ASSERT_TRUE(tests::writeToneWav(m_content.filePath(relativePath), milliseconds));
    }

    // The file exists under a real audio extension, but its 4096 bytes of 'x' are no audio, so
    // choosing it must end in a playback failure.
    void junk(const QString& relativePath)
    {
        QDir().mkpath(QFileInfo(m_content.filePath(relativePath)).path());
        QFile file(m_content.filePath(relativePath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The data reaches the disk when the QFile closes at the end of this function, before a
        // test can ask for the file.
        file.write(QByteArray(4096, 'x'));
    }

    // Searches everything captured since SetUp, so a test expecting several failures has to
    // compare sizes before and after.
    QStringList failureLines() const
    {
        return m_log->lines().filter(QStringLiteral("] _handleAudioPreviewPlayed error: "));
    }

    // Returns at once if the state already matches, and false when the time runs out.
    bool waitForPlaying(bool playing)
    {
        return QTest::qWaitFor([&] { return m_preview->state().isPlaying == playing; }, kWaitMs);
    }

    tests::SoundServer m_server;
    bool m_hasSoundServer = false;
    std::unique_ptr<tests::InitialisedLogCapture> m_log;
    QTemporaryDir m_content;
    SceneStateSource m_scenes;
    // Declared before m_preview, so it is destroyed after the bloc that refers to it.
    std::unique_ptr<VolumeControlsBloc> m_volumes;
    std::unique_ptr<AudioPreviewBloc> m_preview;
    QtAudioFilePlayer* m_player = nullptr;
};

TEST(AudioPreviewFileLocation, TheKindsExtensionReplacesAnyExtensionOfTheName)
{
    EXPECT_EQ(AudioPreviewBloc::fileLocation(QStringLiteral("a1/rain"), AudioPlaySupportType::wav),
        QStringLiteral("a1/rain.wav"));
    EXPECT_EQ(
        AudioPreviewBloc::fileLocation(QStringLiteral("private/a1/rain.mp3"), AudioPlaySupportType::flac),
        QStringLiteral("private/a1/rain.flac"));
    // Only a dot in the last path segment counts as an extension. Cutting at the last dot of the
    // whole string would turn "v1.2/rain" into "v1.ogg".
    EXPECT_EQ(AudioPreviewBloc::fileLocation(QStringLiteral("v1.2/rain"), AudioPlaySupportType::ogg),
        QStringLiteral("v1.2/rain.ogg"));
    const AudioPreviewState state = AudioPreviewState::init().copyWith(QStringLiteral("u"));
    EXPECT_EQ(state.url, QStringLiteral("u"));
    EXPECT_EQ(state.title, QString());
    EXPECT_FALSE(state.isPlaying);
}

TEST_F(AudioPreviewBlocTest, PlaysTheWavBeforeTheOggAndAnItemWithoutFilesLeavesItSounding)
{
    requireSoundServer();
    // The ogg is unplayable, so trying it would leave a failure line. Playing without such a line
    // shows that the wav was chosen first.
    junk(QStringLiteral("a1/rain.ogg"));
    tone(QStringLiteral("a1/rain.wav"));
    make(AudioPreviewKind::location);

    m_preview->add(AudioPreviewPlayed(QStringLiteral("a1/rain"), QStringLiteral("Rain"), 1.0));
    ASSERT_TRUE(waitForPlaying(true));
    EXPECT_EQ(m_preview->state().url, QStringLiteral("a1/rain"));
    EXPECT_EQ(m_preview->state().title, QStringLiteral("Rain"));
    EXPECT_TRUE(failureLines().isEmpty()) << "the ogg was tried";

    // No file matches this item. Its url and title still enter the state, while the player and
    // isPlaying carry on with the rain tone.
    m_preview->add(AudioPreviewPlayed(QStringLiteral("a2/none"), QStringLiteral("None"), 1.0));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_preview->state().url == QStringLiteral("a2/none"); }, kWaitMs));
    // Leaves time for a late stop or failure line to show. The tone lasts 5000 ms by default, so
    // it cannot have ended by itself yet.
    QTest::qWait(200);
    EXPECT_EQ(m_preview->state().title, QStringLiteral("None"));
    EXPECT_TRUE(m_preview->state().isPlaying);
    EXPECT_EQ(m_player->states().state(), AudioFilePlayerState::playing);
    EXPECT_TRUE(failureLines().isEmpty());

    m_preview->add(AudioPreviewStopped());
    EXPECT_TRUE(waitForPlaying(false));
}

TEST_F(AudioPreviewBlocTest, ASoundPreviewAlsoTakesTheSoundVolumeFactor)
{
    tone(QStringLiteral("a1/rain.wav"), 300);
    m_volumes->add(VolumeControlsMainVolumeChanged(0.5));
    tests::drainEvents();
    // Every expected volume below is worked out from this main volume, so it must have arrived
    // before the first play.
    ASSERT_DOUBLE_EQ(m_volumes->state().mainVolume, 0.5);

    struct Case {
        AudioPreviewKind kind;
        double itemVolume;
        double expected;
    };
    // A location gets item times main volume: 1.0 * 0.5 = 0.5. A sound is multiplied by the sound
    // volume factor as well. An item volume of 3.0 would give 1.5 and is capped at 1.0.
    for (const Case& c : { Case { AudioPreviewKind::location, 1.0, 0.5 },
             Case { AudioPreviewKind::sound, 1.0, 0.5 * soundVolumeFactor(0.5) },
             Case { AudioPreviewKind::location, 3.0, 1.0 } }) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        make(c.kind);
        m_preview->add(AudioPreviewPlayed(QStringLiteral("a1/rain"), QStringLiteral("Rain"), c.itemVolume));
        // The volume is set before the play is asked for.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_player->states().state() == AudioFilePlayerState::playing; }, kWaitMs));
        EXPECT_NEAR(m_player->volume(), c.expected, 1e-6);
        m_preview->close();
    }
}

TEST_F(AudioPreviewBlocTest, APathLeavingTheContentFolderIsRefusedAndNothingPlays)
{
    QTemporaryDir outside;
    // The outside file is a real tone, so a refusal cannot come from a missing or broken file.
    ASSERT_TRUE(tests::writeToneWav(outside.filePath(QStringLiteral("rain.wav")), 300));
    // The extension is left off, since the bloc adds it. The loop tries this climbing path and
    // then the absolute one.
    const QString relative
        = QDir(m_content.path()).relativeFilePath(outside.filePath(QStringLiteral("rain")));
    ASSERT_TRUE(relative.startsWith(QStringLiteral("../")));
    make(AudioPreviewKind::location);
    QList<AudioFilePlayerState> seen;
    // Collects each state change, so even a short spell of playing would be caught after the
    // player had stopped again.
    const auto subscription = m_player->states().listen([&](AudioFilePlayerState state) { seen << state; });

    for (const QString& location : { relative, outside.filePath(QStringLiteral("rain")) }) {
        SCOPED_TRACE(location.toStdString());
        // The log keeps the lines of the first location, so each pass waits for exactly one more.
        const qsizetype before = failureLines().size();
        m_preview->add(AudioPreviewPlayed(location, QStringLiteral("Outside"), 1.0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return failureLines().size() == before + 1; }, kWaitMs));
        EXPECT_TRUE(failureLines().last().startsWith(QStringLiteral("A E: [Sound] [F:")))
            << failureLines().last().toStdString();
        EXPECT_EQ(m_preview->state().url, location);
    }
    QTest::qWait(100);
    EXPECT_FALSE(seen.contains(AudioFilePlayerState::playing));
    EXPECT_FALSE(m_preview->state().isPlaying);
}

TEST_F(AudioPreviewBlocTest, AFileThePlayerCannotPlayTakesTheFailureLineAndStops)
{
    junk(QStringLiteral("a1/broken.mp3"));
    make(AudioPreviewKind::sound);
    m_preview->add(AudioPreviewPlayed(QStringLiteral("a1/broken"), QStringLiteral("Broken"), 1.0));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !failureLines().isEmpty(); }, kWaitMs));
    EXPECT_TRUE(failureLines().first().startsWith(QStringLiteral("A E: [Sound] [F:")));
    // The failure line may be logged before the player and the bloc have settled, so both are
    // waited for rather than read at once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return m_player->states().state() == AudioFilePlayerState::stopped
                && !m_preview->state().isPlaying;
        },
        kWaitMs));
}

} // namespace
} // namespace sonorell::testing
