// The Qt audio-file player playing into a sound server of the test's own.
#include "support/audio_files.h"
#include "support/sound_server.h"

#include "platform/audio_player/qt_audio_file_player.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace sonorell::testing {
namespace {

class QtAudioFilePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_server.start()) {
            GTEST_SKIP() << m_server.error().toStdString();
        }
        ASSERT_TRUE(m_files.isValid());
        m_subscription
            = m_player.states().listen([this](AudioFilePlayerState state) { m_seen.append(state); });
    }

    // Runs play() to its end on the event loop; the error it ended with, if any.
    std::optional<QString> play(const QString& path, double volume)
    {
        bool done = false;
        std::optional<QString> error;
        auto task = [&]() -> QCoro::Task<void> {
            try {
                co_await m_player.play(path, volume);
            } catch (const AudioFilePlayerException& failure) {
                error = failure.message();
            }
            done = true;
        };
        auto running = task();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << "play did not end";
        return error;
    }

    tests::SoundServer m_server;
    QTemporaryDir m_files;
    QtAudioFilePlayer m_player;
    QList<AudioFilePlayerState> m_seen;
    BlocBase::Subscription m_subscription;
};

TEST_F(QtAudioFilePlayerTest, AShortFilePlaysThenStopsAtItsEnd)
{
    const QString path = m_files.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(tests::writeToneWav(path, 300));

    EXPECT_EQ(play(path, 1.7), std::nullopt);
    EXPECT_DOUBLE_EQ(m_player.volume(), 1.0) << "the volume is clamped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_seen.contains(AudioFilePlayerState::stopped); }, 10000));
    EXPECT_EQ(m_seen, (QList { AudioFilePlayerState::playing, AudioFilePlayerState::stopped }));

    // Stopped by hand too, and a new play replaces the one sounding.
    ASSERT_TRUE(tests::writeToneWav(path, 5000));
    m_seen.clear();
    EXPECT_EQ(play(path, 0.25), std::nullopt);
    EXPECT_DOUBLE_EQ(m_player.volume(), 0.25);
    EXPECT_EQ(play(path, 0.5), std::nullopt);
    m_player.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_seen.endsWith(AudioFilePlayerState::stopped); }, 10000));
    EXPECT_EQ(m_seen.first(), AudioFilePlayerState::playing);
}

TEST_F(QtAudioFilePlayerTest, AFileItCannotPlayFailsThePlayWithThePlayersError)
{
    const QString path = m_files.filePath(QStringLiteral("broken.wav"));
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();

    const std::optional<QString> error = play(path, 1.0);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    // Qt reports playing as soon as it is asked to play and stays there after the failure: the
    // caller stops it.
    m_player.stop();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_player.states().state() == AudioFilePlayerState::stopped; }, 10000));

    m_player.dispose();
    EXPECT_THROW(m_player.stop(), AudioFilePlayerException);
}

} // namespace
} // namespace sonorell::testing
