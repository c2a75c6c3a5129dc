// Platform, audio device, file access, the platform channel, the tracer and the binding's logger.
#include "support/engine_fixture.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/task_utils.h"
#include "engine_binding/base/di_logger.h"
#include "engine_binding/base/logger_writer.h"
#include "engine_binding/kesa_host_integration.h"
#include "engine_binding/kesa_platform.h"
#include "engine_binding/kesa_platform_channel.h"
#include "engine_binding/native/kesa_api_error_exception.h"
#include "support/log_capture.h"

#include <functional>

namespace sonorell::testing {
namespace {

using tests::drainEvents;

// Adds clean-up of the process-wide binding state and short helpers for counting calls and
// catching API errors.
class Platform : public EngineFixture {
protected:
    void TearDown() override
    {
        // The platform, its channel and the logger are shared by the whole process. Without these
        // resets one test's tracer, channel or log callback would still be in place for the next.
        KesaPlatform::resetForTesting();
        KesaHostIntegration::setPlatformChannel(nullptr);
        DILogger::resetForTesting();
    }

    // Counts are kept per C function name and start again from 0 after prepareEngineSim().
    static int calls(const char* function) { return KESASIM(kesasim_call_count)(function); }

    // The message of the KesaApiErrorException that `call` raises; empty when it raises none.
    static QString apiError(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const KesaApiErrorException& error) {
            // An exception without a message also gives an empty string, so callers compare with
            // the full expected text.
            return error.message().value_or(QString());
        }
        return {};
    }

    static KesaPlatform& platform() { return KesaPlatform::instance(); }
    static KesaPlatformAudioDevice& device() { return KesaPlatform::instance().audioDevice(); }
};

TEST_F(Platform, StartupHandsThePortsToTheLibraryOnceAndASecondStartupFails)
{
    platform().startup();
    // The port table is handed over as part of startup, with no separate call by the program.
    EXPECT_EQ(calls("KesaHostIntegration_InitHostApiDL"), 1);
    EXPECT_EQ(apiError([] { platform().startup(); }),
              QStringLiteral("API call error (Platform.startup): KesaNativeApiCallResult.platformAlreadyInitialized"));
    EXPECT_EQ(calls("KesaHostIntegration_InitHostApiDL"), 1) << "a failed startup hands nothing over";

    // Begins again with a fresh simulator, so the count of 0 below belongs to the forced failure
    // alone.
    prepareEngineSim();
    KESASIM(kesasim_force_result)("KesaPlatform_Startup", 2);
    EXPECT_EQ(apiError([] { platform().startup(); }),
              QStringLiteral("API call error (Platform.startup): KesaNativeApiCallResult.operationFailed"));
    EXPECT_EQ(calls("KesaHostIntegration_InitHostApiDL"), 0);
}

TEST_F(Platform, TheDeviceRunsAtItsOwnFormatRatherThanTheRequestedOne)
{
    platform().startup();
    // Has to come before init to differ from the 48000 and 1024 requested there.
    KESASIM(kesasim_set_device_format)(44100, 512);
    device().init(2, 48000, 1024);
    device().start();
    const KesaSampleRateAndBlockSize format = device().getSampleRateAndBlockSize();
    EXPECT_EQ(format.sampleRate, 44100);
    EXPECT_EQ(format.blockSize, 512);
    device().stop();
    device().deInit();
}

// Forces each C function to fail in turn and compares the whole message, which ties every wrapper
// to its own label.
TEST_F(Platform, EveryFailedPlatformCallRaisesWithItsLabel)
{
    struct Case {
        const char* function;
        std::function<void()> call;
        // The text before the result name. Labels are not uniform: the format query says
        // PlatformAudioDevice where the other device calls say AudioDevice.
        QString prefix;
    };
    const std::vector<Case> cases = {
        {"KesaPlatform_AudioDevice_Init", [] { device().init(2, 48000, 1024); },
         QStringLiteral("API call error (AudioDevice.init): ")},
        {"KesaPlatform_AudioDevice_Start", [] { device().start(); },
         QStringLiteral("API call error (AudioDevice.start): ")},
        {"KesaPlatform_AudioDevice_GetSampleRateAndBlockSize", [] { device().getSampleRateAndBlockSize(); },
         QStringLiteral("API call error (PlatformAudioDevice.getSampleRateAndBlockSize): ")},
        {"KesaPlatform_AudioDevice_Stop", [] { device().stop(); },
         QStringLiteral("API call error (AudioDevice.stop): ")},
        {"KesaPlatform_AudioDevice_Deinit", [] { device().deInit(); },
         QStringLiteral("API call error (AudioDevice.deInit): ")},
        {"KesaPlatform_FilesystemHandler_SetResourcesDirectory",
         [] { platform().filesystemHandler().setResourcesDirectory(QStringLiteral("/content")); },
         QStringLiteral("API call error (PlatformFilesystemHandler.setResourcesDirectory): ")},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh, started platform, so nothing carries over from the case before.
        prepareEngineSim();
        platform().startup();
        // Forcing the same result for all functions, even where it would not arise naturally,
        // shows that the code is passed through and not replaced.
        KESASIM(kesasim_force_result)(c.function, 6);
        EXPECT_EQ(apiError(c.call), c.prefix + QStringLiteral("KesaNativeApiCallResult.audioDeviceInitFailed"))
            << c.function;
    }
}

// Here nothing is forced: the refusals come from calling things too early or twice.
TEST_F(Platform, TheEnginesOwnRefusalsComeBackAsTheirResults)
{
    // Before the platform runs, nothing of it can be used.
    EXPECT_EQ(apiError([] { device().init(2, 48000, 1024); }),
              QStringLiteral("API call error (AudioDevice.init): KesaNativeApiCallResult.platformNotInitialized"));
    EXPECT_EQ(apiError([] { platform().filesystemHandler().setResourcesDirectory(QStringLiteral("/content")); }),
              QStringLiteral("API call error (PlatformFilesystemHandler.setResourcesDirectory): "
                             "KesaNativeApiCallResult.filesystemHandlerNotFound"));

    platform().startup();
    EXPECT_EQ(apiError([] { device().start(); }),
              QStringLiteral("API call error (AudioDevice.start): KesaNativeApiCallResult.audioDeviceNotFound"));
    device().init(2, 48000, 1024);
    // The device is already initialised, so a second init fails even with the same arguments.
    EXPECT_EQ(apiError([] { device().init(2, 48000, 1024); }),
              QStringLiteral("API call error (AudioDevice.init): KesaNativeApiCallResult.operationFailed"));
    // Initialised but never started, so there is nothing to stop.
    EXPECT_EQ(apiError([] { device().stop(); }),
              QStringLiteral("API call error (AudioDevice.stop): KesaNativeApiCallResult.operationFailed"));

    platform().filesystemHandler().setResourcesDirectory(QStringLiteral("/data/Sonorell/content/ü"));
    char folder[64] = {};
    ASSERT_GT(KESASIM(kesasim_resources_directory)(folder, sizeof folder), 0);
    EXPECT_EQ(QString::fromUtf8(folder), QStringLiteral("/data/Sonorell/content/ü"));
}

TEST_F(Platform, InitMakesTheTracerOncePerProcess)
{
    // The tracer is made by init(), not by creating the platform, so until then the pointer is
    // null.
    EXPECT_EQ(platform().tracer(), nullptr);
    const auto writer = std::make_shared<LoggerWriter>();
    platform().init(writer);
    KesaPlatformTracer* tracer = platform().tracer();
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(&tracer->writer(), writer.get());
    // The second init must fail before it changes anything: the tracer checked next is still the
    // first one.
    EXPECT_THROW(platform().init(std::make_shared<LoggerWriter>()), PlainException);
    EXPECT_EQ(platform().tracer(), tracer);
    // The tracer itself is process-wide: a later construction gives the same one.
    EXPECT_EQ(&KesaPlatformTracer::create(std::make_shared<LoggerWriter>()), tracer);
}

TEST_F(Platform, EngineTraceTextReachesTheLogAsEngineLinesAtItsLevel)
{
    // Set up before the platform so that every line traced below is captured.
    tests::InitialisedLogCapture log(true);
    platform().init(std::make_shared<LoggerWriter>());
    platform().startup();
    platform().tracer()->setTraceOutputCallback();

    const auto& api = *static_cast<const KesaHostApi*>(KesaNativePorts::hostApiData());
    const std::int64_t port = platform().tracer()->tracePort();
    // Text without a level prefix is logged at debug level, as "E D: abc".
    ASSERT_TRUE(api.postText(api.context, port, "abc"));
    // Level 4 and four section signs come before the text, which gives "E W: abc" with the prefix
    // removed. The literal is split because a, b and c are hex digits and would otherwise be read
    // as part of the last escape.
    ASSERT_TRUE(api.postText(api.context, port, "4\xC2\xA7\xC2\xA7\xC2\xA7\xC2\xA7" "abc"));
    EXPECT_TRUE(log.lines().filter(QStringLiteral("abc")).isEmpty()) << "trace text arrives from the loop";
    drainEvents();
    EXPECT_EQ(log.lines().filter(QStringLiteral("abc")), (QStringList{QStringLiteral("E D: abc"),
                                                                      QStringLiteral("E W: abc")}));

    // The engine's own text, posted when its time moves on.
    KesaNativeEngine engine(KesaNativeApiHandle::box(), 2, 48000, 1024);
    ASSERT_EQ(engine.startup(), KesaNativeApiCallResult::success);
    // Moves no time but makes the engine post its start text; the drain then carries it to the
    // log.
    KESASIM(kesasim_advance)(0);
    drainEvents();
    EXPECT_EQ(log.lines().filter(QStringLiteral("Engine started")),
              (QStringList{QStringLiteral("E I: Engine started with 2 channels, 48000 Hz, block size 1024")}));
}

TEST_F(Platform, TheBindingsLoggerPrintsToTheConsoleUntilTheProgramTakesOver)
{
    ::testing::internal::CaptureStdout();
    // No callback is installed yet, so the line goes to standard output in the logger's own
    // format.
    DILogger::singleton().log(DILoggerSource(QStringLiteral("KesaPlaybackStack")), DILoggerLevel::error,
                              QStringLiteral("Stack destroyed twice"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[C:KesaPlaybackStack,DILoggerLevel.error]:{Stack destroyed twice}\n");

    QStringList lines;
    // From here on the callback replaces console output, which is why the next capture must be
    // empty. It refers to a local list, so it must not stay installed after the test.
    KesaHostIntegration::initLogger([&](const DILoggerSource& source, DILoggerLevel level, const QString& text) {
        lines << source.typeName() + QLatin1Char('|') + toString(level) + QLatin1Char('|') + text;
    });
    ::testing::internal::CaptureStdout();
    DILogger::singleton().log(DILoggerSource(QStringLiteral("KesaPlayback")), DILoggerLevel::trace,
                              QStringLiteral("forward"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(lines, QStringList{QStringLiteral("KesaPlayback|DILoggerLevel.trace|forward")});

    // The level names end up in log text, so each one is pinned here.
    const QStringList levels = {toString(DILoggerLevel::trace), toString(DILoggerLevel::debug),
                                toString(DILoggerLevel::info), toString(DILoggerLevel::warning),
                                toString(DILoggerLevel::error)};
    EXPECT_EQ(levels, (QStringList{QStringLiteral("DILoggerLevel.trace"), QStringLiteral("DILoggerLevel.debug"),
                                   QStringLiteral("DILoggerLevel.info"), QStringLiteral("DILoggerLevel.warning"),
                                   QStringLiteral("DILoggerLevel.error")}));
}

// A channel whose plugin refuses every method.
class RefusingChannel : public IKesaPlatformChannel {
public:
    // The co_return is never reached, but it makes this function a coroutine. The exception
    // therefore travels in the task to whoever awaits it instead of leaving the call itself.
    QCoro::Task<void> invokeMethod(const QString& method) override
    {
        // Noted before the throw, so a test can see which method was asked for.
        methods << method;
        throw KesaPlatformChannelException(method, 3);
        co_return;
    }
    QStringList methods;
};

TEST_F(Platform, ThePlatformChannelLoadsAndInitialisesTheIntegration)
{
    ::testing::internal::CaptureStdout();
    // Blocks until the task has finished and rethrows its failure, which the later checks rely on.
    waitForTask(KesaHostIntegration::loadPlatformIntegration());
    waitForTask(KesaHostIntegration::initPlatformIntegration());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Loading KESA platform integration libraries.\n"
              "Successfully loaded KESA platform integration libraries.\n"
              "Initializing KESA platform integration libraries.\n"
              "Successfully initialized KESA platform integration libraries.\n");
    // One library call per operation, load and then init.
    EXPECT_EQ(calls("KesaHostIntegration_InvokePlatformMethod"), 2);

    // The library's own error answer.
    KESASIM(kesasim_force_result)("KesaHostIntegration_InvokePlatformMethod", 5);
    try {
        waitForTask(KesaHostIntegration::loadPlatformIntegration());
        // Without this, a swallowed error would pass, because the checks on method and code sit in
        // the catch block.
        FAIL() << "an error answer must fail the operation";
    } catch (const KesaPlatformChannelException& error) {
        EXPECT_EQ(error.method(), QStringLiteral("loadPlatformIntegration"));
        EXPECT_EQ(error.code(), 5);
    }

    // An injected channel that refuses: the failure propagates and no success line is written.
    const auto refusing = std::make_shared<RefusingChannel>();
    // Replaces the channel for the whole process until the fixture's TearDown sets it back.
    KesaHostIntegration::setPlatformChannel(refusing);
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(waitForTask(KesaHostIntegration::initPlatformIntegration()), KesaPlatformChannelException);
    // The opening line is printed before the channel is asked, so it appears even though the call
    // fails.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Initializing KESA platform integration libraries.\n");
    EXPECT_EQ(refusing->methods, QStringList{QStringLiteral("initPlatformIntegration")});
}

} // namespace
} // namespace sonorell::testing
