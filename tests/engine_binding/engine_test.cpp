// The process-wide engine: its single instance, start-up, log level, shut-down and version.
#include "support/raised.h"
#include "support/engine_fixture.h"

#include "common/exception_handling/base_exception.h"
#include "engine_binding/kesa_engine.h"
#include "engine_binding/kesa_engine_exceptions.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/native/kesa_api_error_exception.h"

#include <functional>

namespace sonorell::testing {
namespace {

// The engine is one object for the whole process, so a test that leaves one behind would make
// create() throw in the next. The fixture therefore clears it both before and after each test.
class Engine : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        clearEngine();
    }
    void TearDown() override { clearEngine(); }

    static void clearEngine()
    {
        // instance() throws when there is no engine, so exists() has to be asked first. Passing
        // the current instance makes the clear take effect, as clearInstance() ignores any engine
        // but the current one.
        if (KesaEngine::exists()) {
            KesaEngine::clearInstance(KesaEngine::instance());
        }
    }

    static QString raised(const std::function<void()>& call) { return tests::raisedText(call); }

    // The handle tells the tests whether the engine runs: 0 before startup() and after a
    // successful shutdown(), something else in between.
    static quint64 handleOf(const KesaEngine& engine) { return engine.nativeEngine().handle()->handle(); }
};

TEST_F(Engine, ThereIsOneInstanceUntilItsOwnerClearsIt)
{
    EXPECT_THROW(KesaEngine::instance(), KesaEngineNotCreatedException);
    // Both engine exceptions give the bare text "Exception", so only the EXPECT_THROW checks tell
    // them apart.
    EXPECT_EQ(raised([] { KesaEngine::instance(); }), QStringLiteral("Exception"));

    const auto first = KesaEngine::create(2, 48000, 1024);
    EXPECT_EQ(KesaEngine::instance(), first);
    EXPECT_EQ(handleOf(*first), 0u);
    EXPECT_EQ(KESASIM(kesasim_call_count)("KesaEngine_Startup"), 0) << "creating calls no engine function";

    // Even an engine that never started blocks a second one.
    EXPECT_THROW(KesaEngine::create(2, 44100, 512), KesaEngineAlreadyInstantiated);
    EXPECT_EQ(raised([] { KesaEngine::create(2, 44100, 512); }), QStringLiteral("Exception"));
    EXPECT_EQ(KesaEngine::instance(), first);
    // The refused create() asked for 44100 Hz. Reading 48000 shows that it did not alter the
    // engine already there.
    EXPECT_EQ(KesaEngine::instance()->nativeEngine().sampleRate(), 48000);

    KesaEngine::clearInstance(first);
    EXPECT_THROW(KesaEngine::instance(), KesaEngineNotCreatedException);
    const auto second = KesaEngine::create(2, 44100, 512);
    // A stale owner must not drop the engine made after its own.
    KesaEngine::clearInstance(first);
    EXPECT_EQ(KesaEngine::instance(), second);
}

TEST_F(Engine, StartsWithItsFormatAndStacksUseTheStartedHandle)
{
    // No integration service takes part in this test, so the platform is started by hand before
    // the engine.
    ASSERT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::success);
    const auto engine = KesaEngine::create(2, 44100, 512);
    engine->startup();
    EXPECT_NE(handleOf(*engine), 0u);
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::int32_t blockSize = 0;
    ASSERT_TRUE(KESASIM(kesasim_engine_format)(&channels, &sampleRate, &blockSize));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(sampleRate, 44100);
    EXPECT_EQ(blockSize, 512);

    engine->setLogLevel();
    EXPECT_EQ(KESASIM(kesasim_engine_log_level)(), 3);

    const auto stack = engine->playbackStackFactory().create(QStringLiteral("Music"), true);
    // The true passed to create() arrives in the simulated engine as flag 1.
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(static_cast<KesaHandle>(stack->nativeStack().handle()->handle())), 1);
    engine->playbackStackFactory().destroy(QStringLiteral("Music"));

    EXPECT_FALSE(KesaEngine::getVersionString().isEmpty());

    engine->shutdown();
    EXPECT_EQ(handleOf(*engine), 0u);
    EXPECT_FALSE(KESASIM(kesasim_engine_format)(&channels, &sampleRate, &blockSize));
    EXPECT_EQ(KesaEngine::instance(), engine) << "a shut-down engine stays current until its owner clears it";
}

TEST_F(Engine, FailedCallsRaiseWithTheirPrefixAndLeaveTheHandle)
{
    ASSERT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::success);
    const auto engine = KesaEngine::create(2, 48000, 1024);
    const QString failed = QStringLiteral("KesaNativeApiCallResult.operationFailed");

    // The next call of the named function returns code 2, which the binding raises as
    // operationFailed. One call uses the forced result up, which is why the plain startup()
    // further down succeeds without a reset.
    KESASIM(kesasim_force_result)("KesaEngine_Startup", 2);
    EXPECT_EQ(raised([&] { engine->startup(); }),
              QStringLiteral("Exception: API call error (Engine.startup): ") + failed);
    EXPECT_EQ(handleOf(*engine), 0u);
    // The stack factory shares the box and so asks the engine with handle 0.
    EXPECT_EQ(raised([&] { engine->playbackStackFactory().create(QStringLiteral("locals"), false); }),
              QStringLiteral("Exception: API call error (Factory.create): KesaNativeApiCallResult.engineNotInitialized"));
    // A create() that failed must not leave its symbol registered, or later lookups would return a
    // stack the engine does not have.
    EXPECT_EQ(engine->playbackStackFactory().get(QStringLiteral("locals")), nullptr);

    engine->startup();
    const quint64 started = handleOf(*engine);
    ASSERT_NE(started, 0u);
    KESASIM(kesasim_force_result)("KesaEngine_SetLogLevel", 2);
    EXPECT_EQ(raised([&] { engine->setLogLevel(); }),
              QStringLiteral("Exception: API call error (Engine.setLogLevel): ") + failed);
    KESASIM(kesasim_force_result)("KesaEngine_Shutdown", 2);
    EXPECT_EQ(raised([&] { engine->shutdown(); }),
              QStringLiteral("Exception: API call error (Engine.shutdown): ") + failed);
    // A failed shutdown keeps the handle, because the engine still runs and the handle is needed
    // to try again. Losing it would make the last shutdown() of this test impossible.
    EXPECT_EQ(handleOf(*engine), started);
    KESASIM(kesasim_force_result)("KesaEngine_GetVersionString", 2);
    EXPECT_EQ(raised([] { KesaEngine::getVersionString(); }),
              QStringLiteral("Exception: API call error (Engine.getVersionString): ") + failed);
    engine->shutdown();
}

} // namespace
} // namespace sonorell::testing
