// Quitting the application: the device stops and the media session is shut down before the
// quit callback returns, also when the device refuses to stop.
#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/utils/app_lifecycle_observer.h"
#include "engine_binding/kesa_platform_audio_device.h"
#include "app/detach_shutdown.h"
#include "platform/screen_saver_wake_lock.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QTest>

namespace sonorell::testing {
namespace {

// Brings up a simulated engine with a started device and an initialised media session, so that
// quitting has both to shut down.
class DetachShutdownTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        startEngineThroughPlatform();
        KesaPlatformAudioDevice::instance().init(2, 48000, 1024);
        KesaPlatformAudioDevice::instance().start();
        m_audio = std::make_unique<AudioServiceBloc>(std::make_shared<ScreenSaverWakeLock>());
        m_audio->add(AudioServiceInit());
        // The init event is handled asynchronously. Without this wait the session could still be
        // uninitialised at the quit, and the later check for that state would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return std::holds_alternative<AudioServicePausedState>(m_audio->state()); }, 5000));
    }

    // Quits as the application does and reports what was done by the time the signal returned.
    void quit()
    {
        // The observer lives only for this call, so each quit has exactly one that runs the
        // shutdown.
        AppLifecycleObserver observer(AppLifecycleObserver::Callbacks {
            nullptr, [this] { runDetachShutdown(m_audio.get()); }, nullptr });
        // A direct invocation runs the connected slots before it returns, and the application
        // itself does not quit.
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
        // Read with no event loop in between, so shutdown work that was merely queued would be
        // missing here.
        m_stops = KESASIM(kesasim_call_count)("KesaPlatform_AudioDevice_Stop");
        m_uninitialised = std::holds_alternative<AudioServiceUninitializedState>(m_audio->state());
    }

    // Declared before the audio service and so destroyed after it, which keeps the capture in
    // place while the service goes.
    tests::InitialisedLogCapture m_log;
    std::unique_ptr<AudioServiceBloc> m_audio;
    int m_stops = 0;
    bool m_uninitialised = false;
};

TEST_F(DetachShutdownTest, StopsDeviceAndSessionBeforeReturning)
{
    quit();
    EXPECT_EQ(m_stops, 1);
    EXPECT_TRUE(m_uninitialised);
    EXPECT_EQ(m_log.lines().filter(QStringLiteral("Exiting Sonorell...")).size(), 1);
    EXPECT_TRUE(m_log.lines().filter(QStringLiteral("Audio device stop on detached failed")).isEmpty());
}

TEST_F(DetachShutdownTest, DeviceFailureIsLoggedAndSessionStillShutDown)
{
    // Forced before the quit, so the stop call reports a failure while the session still has to
    // end.
    KESASIM(kesasim_force_result)("KesaPlatform_AudioDevice_Stop", 7);
    quit();
    EXPECT_TRUE(m_uninitialised);
    const QStringList failures
        = m_log.lines().filter(QStringLiteral("Audio device stop on detached failed: "));
    // Must hold before first() is called, which needs a non-empty list.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("AudioDevice.stop")))
        << failures.first().toStdString();
}

} // namespace
} // namespace sonorell::testing
