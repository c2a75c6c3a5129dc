// Loading and unloading the engine integration on the stand-in, and its state holder.
#include "support/integration_fixture.h"

#include "common/blocs/kesa_integration/kesa_integration_bloc.h"
#include "common/exception_handling/base_exception.h"
#include "engine_binding/kesa_engine_exceptions.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_platform_channel.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/model/kesa_page_location.h"
#include "engine_binding/native/kesa_api_error_exception.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "support/stack_fixture.h"

namespace sonorell::testing {
namespace {

using tests::drainEvents;

// The defaulted comparison lets a test check all three values at once, also through the optional
// that runningEngine() returns.
struct EngineFormat {
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
    std::int32_t blockSize = 0;
    bool operator==(const EngineFormat&) const = default;
};

// The running stand-in engine's format; nothing when no engine runs.
std::optional<EngineFormat> runningEngine()
{
    // The simulated engine fills the three fields through the pointers. Its false result means
    // that no engine runs, and the zeros left in the fields then must not pass for a format.
    EngineFormat format;
    if (!KESASIM(kesasim_engine_format)(&format.channels, &format.sampleRate, &format.blockSize)) {
        return std::nullopt;
    }
    return format;
}

QString resourcesDirectory()
{
    // A negative result means that no folder could be read, and it is turned into an empty string.
    // Otherwise the buffer is read as UTF-8 up to its terminating zero.
    char folder[1024] = {};
    return KESASIM(kesasim_resources_directory)(folder, sizeof folder) < 0 ? QString() : QString::fromUtf8(folder);
}

using Integration = IntegrationFixture;

TEST_F(Integration, LoadBringsTheEngineUpWithItsFourStacks)
{
    load();
    EXPECT_TRUE(m_service->loaded());
    EXPECT_EQ(m_service->channels(), 2);
    EXPECT_EQ(m_service->sampleRate(), 48000);
    EXPECT_EQ(m_service->blockSize(), 1024);
    // The service's own numbers and the engine's are checked separately, since the service could
    // report a format that never reached the engine.
    EXPECT_EQ(runningEngine(), (EngineFormat{2, 48000, 1024}));
    EXPECT_EQ(KESASIM(kesasim_engine_log_level)(), 3);
    EXPECT_EQ(resourcesDirectory(), m_assets->resourcesDirectoryPath());
    EXPECT_EQ(calls("KesaHostIntegration_InvokePlatformMethod"), 2) << "the plugin is loaded and initialised";
    EXPECT_TRUE(kesaWarnings().isEmpty()) << kesaWarnings().join(QLatin1Char('\n')).toStdString();

    // Created in this order under these symbols, only the music stack with the flag.
    const auto engine = KesaEngine::instance();
    const std::vector<std::pair<QString, int>> expected = {
        {QStringLiteral("locals"), 0}, {QStringLiteral("Globals"), 0}, {QStringLiteral("Music"), 1},
        {QStringLiteral("Sounds"), 0}};
    // Handles must rise strictly from one symbol to the next, which shows the order of creation.
    // Starting at 0 also makes the first comparison reject an empty handle.
    KesaHandle previous = 0;
    for (const auto& [symbol, flag] : expected) {
        const auto stack = engine->playbackStackFactory().get(symbol);
        ASSERT_NE(stack, nullptr) << symbol.toStdString();
        EXPECT_EQ(KESASIM(kesasim_stack_flag)(stackHandle(*stack)), flag) << symbol.toStdString();
        EXPECT_GT(stackHandle(*stack), previous) << symbol.toStdString();
        previous = stackHandle(*stack);
    }
    EXPECT_EQ(engine->playbackStackFactory().get(QStringLiteral("music")), nullptr) << "symbols are case-sensitive";

    // The engine's trace text and the binding's own lines now reach the program's log.
    KESASIM(kesasim_advance)(0);
    // The log is read only after the event loop has run, so that lines delivered through it are
    // counted too.
    drainEvents();
    EXPECT_EQ(m_log->lines().filter(QStringLiteral("Engine started")),
              QStringList{QStringLiteral("E I: Engine started with 2 channels, 48000 Hz, block size 1024")});
    // Each level has its own letter after the leading E. A warning, for example, must come out as
    // "E W: [C:KesaPlaybackStack] " followed by its text.
    const std::vector<std::pair<DILoggerLevel, QString>> levels = {
        {DILoggerLevel::error, QStringLiteral("E E: ")}, {DILoggerLevel::warning, QStringLiteral("E W: ")},
        {DILoggerLevel::info, QStringLiteral("E I: ")},  {DILoggerLevel::trace, QStringLiteral("E T: ")},
        {DILoggerLevel::debug, QStringLiteral("E D: ")}};
    for (const auto& [level, marker] : levels) {
        // The level's name makes each text distinct, so the filter below finds just that line.
        // Comparing with a list of one also catches a line that is logged twice.
        const QString text = QStringLiteral("binding line ") + toString(level);
        DILogger::singleton().log(DILoggerSource(QStringLiteral("KesaPlaybackStack")), level, text);
        EXPECT_EQ(m_log->lines().filter(text), QStringList{marker + QStringLiteral("[C:KesaPlaybackStack] ") + text});
    }
}

// The stand-in's trace in the program's log: each playback's start and stop, named by its
// handle, its page and its stack, whatever the kind of stack.
class PlaybackTrace : public IntegrationFixture {
protected:
    // The stacks exist only after load(), and playbackOf() and line() look them up by symbol.
    void SetUp() override
    {
        IntegrationFixture::SetUp();
        load();
    }

    // A playback of one page of the test content, loaded as the program loads a preset's pages.
    static std::shared_ptr<KesaPagePlayback> playbackOf(
        const QString& symbol, const QString& file, const QUuid& page)
    {
        // Loading finishes later, not within the call. follow() keeps track of the outcome, and
        // settle(0) lets the work complete without moving the simulated time on.
        const auto loaded = follow(stack(symbol)->loadPages({ { file, page } }));
        settle(0);
        EXPECT_TRUE(loaded->done && loaded->value && loaded->value->size() == 1) << file.toStdString();
        // The expectation above does not end the function, so a load without a value is answered
        // with nullptr here. Callers have to assert on the result before they use it.
        return loaded->value ? loaded->value->value(0)->createPlayback() : nullptr;
    }

    static void settle(std::uint32_t milliseconds)
    {
        // Simulated time moves first and the event loop runs after it, so that events caused by
        // the step are handled before the caller checks anything. With 0 milliseconds only pending
        // work is done.
        KESASIM(kesasim_advance)(milliseconds);
        drainEvents();
    }

    // The trace lines of one playback, in order.
    QStringList traced(const KesaPlayback& playback) const
    {
        // The space after the number ends the match: a search for playback 1 must not find the
        // lines of playback 12. Lines about stacks do not match either, as they have the word
        // "stack" where the number would be.
        return m_log->lines().filter(
            QStringLiteral("E I: Playback ") + QString::number(playback.handle()) + QLatin1Char(' '));
    }

    static QString line(
        const KesaPlayback& playback, const QString& symbol, const QString& page, const char* what)
    {
        // With handle 7 on a stack with handle 3, a started sword hit reads "E I: Playback 7 of
        // page 'sword.hit' on stack 3 started". The stack is looked up on each call, so this works
        // only while the stack is still registered.
        return QStringLiteral("E I: Playback %1 of page '%2' on stack %3 %4")
            .arg(playback.handle())
            .arg(page)
            .arg(stackHandle(*stack(symbol)))
            .arg(QLatin1String(what));
    }
};

TEST_F(PlaybackTrace, EachKindOfPlaybackIsTracedWhenItStartsAndWhenItStops)
{
    // One row for each stack. The page is loaded by its id, while the trace names it by pagePath,
    // so a row needs both. The start and stop functions differ because the rows cover adaptive
    // selection, instant selection with a fade, and a trigger.
    struct Case {
        QString symbol;
        QString file;
        QUuid page;
        QString pagePath;
        std::function<void(KesaPagePlayback&)> start;
        // Nothing for a playback that ends by itself.
        std::function<void(KesaPagePlayback&)> stop;
    };
    const std::vector<Case> cases = {
        { QStringLiteral("locals"), QStringLiteral("forest.kesamodel"), kRelaxed,
            QStringLiteral("forest.relaxed"), [](KesaPagePlayback& p) { p.selectAdaptive(true); },
            [](KesaPagePlayback& p) { p.unSelectAdaptive(); } },
        { QStringLiteral("Globals"), QStringLiteral("ambience.kesamodel"),
            QUuid(QStringLiteral("11111111-2222-4333-8444-555555555801")), QStringLiteral("ambience.rain"),
            [](KesaPagePlayback& p) { p.selectInstant(500, {}); },
            [](KesaPagePlayback& p) { p.unSelectInstant(500); } },
        { QStringLiteral("Music"), QStringLiteral("music.kesamodel"), kCombat,
            QStringLiteral("battle_music.combat"), [](KesaPagePlayback& p) { p.selectAdaptive(true); },
            [](KesaPagePlayback& p) { p.unSelectAdaptive(); } },
        { QStringLiteral("Sounds"), QStringLiteral("sword.kesamodel"), kSwordHit, QStringLiteral("sword.hit"),
            [](KesaPagePlayback& p) { p.trigger(); }, nullptr },
    };
    for (const Case& c : cases) {
        // All rows run through the same expectations, so a failure message needs the symbol to
        // show which row it belongs to.
        SCOPED_TRACE(c.symbol.toStdString());
        const auto playback = playbackOf(c.symbol, c.file, c.page);
        ASSERT_NE(playback, nullptr);
        settle(0);
        EXPECT_TRUE(traced(*playback).isEmpty()) << "a playback only made does not play";

        c.start(*playback);
        settle(0);
        // Comparing the whole list, and not just looking for the line, also rules out a second
        // start line.
        EXPECT_EQ(traced(*playback), QStringList { line(*playback, c.symbol, c.pagePath, "started") });
        // Fades and blocks add nothing.
        settle(400);
        EXPECT_EQ(traced(*playback).size(), 1);

        // The trigger row has an empty function here, and calling an empty std::function throws.
        if (c.stop) {
            c.stop(*playback);
        }
        // This wait outlasts the 500 ms fade of the Globals row. It also gives the sword hit time
        // to run out: still without a stop line after 400 ms, it has to be over by 1500 ms.
        settle(1100);
        EXPECT_EQ(playback->state(), KesaPlaybackState::stopped);
        EXPECT_EQ(traced(*playback),
            (QStringList { line(*playback, c.symbol, c.pagePath, "started"),
                line(*playback, c.symbol, c.pagePath, "stopped") }));
        playback->destroy();
        settle(0);
        EXPECT_EQ(traced(*playback).size(), 2) << "a stopped playback ends without another line";
    }
}

TEST_F(PlaybackTrace, ARepeatedTriggerAndAnEndWithoutAStopAreTracedToo)
{
    const auto sound = playbackOf(QStringLiteral("Sounds"), QStringLiteral("sword.kesamodel"), kSwordHit);
    const auto location = playbackOf(QStringLiteral("locals"), QStringLiteral("forest.kesamodel"), kRelaxed);
    const auto music = playbackOf(QStringLiteral("Music"), QStringLiteral("music.kesamodel"), kCombat);
    // playbackOf() may return nullptr, so all three are checked before the first use.
    ASSERT_TRUE(sound && location && music);
    sound->trigger();
    // After 100 ms the sword hit is still sounding, so the second trigger meets a running playback
    // and is reported as "started again", with no stop line in between.
    settle(100);
    sound->trigger();
    location->selectInstant(0, {});
    music->selectAdaptive(true);
    settle(100);
    const QString hit = QStringLiteral("sword.hit");
    EXPECT_EQ(traced(*sound),
        (QStringList { line(*sound, QStringLiteral("Sounds"), hit, "started"),
            line(*sound, QStringLiteral("Sounds"), hit, "started again") }));

    // A playback destroyed while it plays, alone or with its stack, is silenced without a report.
    const QString destroyed
        = line(*location, QStringLiteral("locals"), QStringLiteral("forest.relaxed"), "stopped (destroyed)");
    // The expected line was built beforehand, because line() needs the locals stack and unload()
    // removes it. The location playback is destroyed by itself, while the music playback is left
    // to go down with its stack.
    location->destroy();
    m_service->unload();
    settle(0);
    // Entry 0 is the start line, so entry 1 is the stop. value() gives an empty string when the
    // entry is missing, which fails the comparison without reading past the end of the list.
    EXPECT_EQ(traced(*location).value(1), destroyed);
    EXPECT_EQ(traced(*music).size(), 2);
    // Only the ending is compared, as the Music stack is gone by now and line() could not look up
    // its handle.
    EXPECT_TRUE(traced(*music).value(1).endsWith(QStringLiteral(" stopped (destroyed)")));
}

TEST_F(PlaybackTrace, TheStacksAreTracedInTheOrderTheProgramMakesThem)
{
    settle(0);
    QStringList expected;
    // The handles come from the factory by symbol, so the comparison ties each creation line to
    // its stack. Swapping two creations in the program would swap two lines here.
    for (const char* symbol : { "locals", "Globals", "Music", "Sounds" }) {
        expected << QStringLiteral("E I: Playback stack %1 created")
                        .arg(stackHandle(*stack(QLatin1String(symbol))));
    }
    EXPECT_EQ(m_log->lines().filter(QStringLiteral("E I: Playback stack ")), expected);
}

TEST_F(Integration, ADeviceAtAnotherFormatIsWarnedAboutAndTheEngineRunsAtIt)
{
    // The device format has to be set before load(), which compares it with the 48000 Hz and 1024
    // frames it asked for. The warnings name the actual value first and the requested one second.
    KESASIM(kesasim_set_device_format)(44100, 512);
    load();
    EXPECT_EQ(kesaWarnings(), (QStringList{QStringLiteral("A W: [Kesa] actualSampleRate is different: 44100 / 48000"),
                                           QStringLiteral("A W: [Kesa] actualBlockSize is different: 512 / 1024")}));
    EXPECT_EQ(runningEngine(), (EngineFormat{2, 44100, 512}));
    // The service must report what the device really runs at and not what was requested, so that
    // code reading it agrees with the engine.
    EXPECT_EQ(m_service->sampleRate(), 44100);
    EXPECT_EQ(m_service->blockSize(), 512);
}

TEST_F(Integration, APlatformStartedBeforeIsToleratedWithAWarning)
{
    // Starting the platform first makes the start inside load() fail with
    // platformAlreadyInitialized. That one result is logged and passed over, and the load carries
    // on.
    ASSERT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::success);
    load();
    EXPECT_TRUE(m_service->loaded());
    EXPECT_EQ(kesaWarnings(), QStringList{QStringLiteral("A W: [Kesa] ignore: Exception: API call error "
                                                         "(Platform.startup): KesaNativeApiCallResult."
                                                         "platformAlreadyInitialized")});
}

TEST_F(Integration, AnyOtherFailureEndsTheLoadWithTheServiceUnloaded)
{
    // Each row makes one engine function fail with a code. An empty error means that only some
    // exception is expected, whatever its text. engineCreated tells whether the failing step comes
    // after the engine object was made.
    struct Case {
        const char* function;
        std::int32_t code;
        QString error;
        bool engineCreated;
    };
    // The first four rows fail before KesaEngine::create(), so no engine exists afterwards. The
    // last two fail after it, in the engine's start and in the creation of a stack.
    const std::vector<Case> cases = {
        {"KesaHostIntegration_InvokePlatformMethod", 5, {}, false},
        {"KesaPlatform_Startup", 2,
         QStringLiteral("Exception: API call error (Platform.startup): KesaNativeApiCallResult.operationFailed"), false},
        {"KesaPlatform_AudioDevice_Init", 6,
         QStringLiteral("Exception: API call error (AudioDevice.init): KesaNativeApiCallResult.audioDeviceInitFailed"),
         false},
        {"KesaPlatform_FilesystemHandler_SetResourcesDirectory", 7,
         QStringLiteral("Exception: API call error (PlatformFilesystemHandler.setResourcesDirectory): "
                        "KesaNativeApiCallResult.filesystemHandlerNotFound"),
         false},
        {"KesaEngine_Startup", 2,
         QStringLiteral("Exception: API call error (Engine.startup): KesaNativeApiCallResult.operationFailed"), true},
        {"KesaPlaybackStackFactory_Create", 2,
         QStringLiteral("Exception: API call error (Factory.create): KesaNativeApiCallResult.operationFailed"), true},
    };
    for (const Case& c : cases) {
        // Every row needs a fresh start. A platform still running from the row before would add a
        // warning, and an engine left behind would make the next create() throw.
        prepareEngineSim();
        resetBinding();
        m_service = std::make_shared<KesaIntegrationService>(m_assets);
        // The result is forced after the reset and before load(), so that it meets the first call
        // of the function in this row.
        KESASIM(kesasim_force_result)(c.function, c.code);
        const QString error = raised([this] { load(); });
        if (c.error.isEmpty()) {
            EXPECT_FALSE(error.isEmpty()) << c.function;
        } else {
            EXPECT_EQ(error, c.error) << c.function;
        }
        EXPECT_FALSE(m_service->loaded()) << c.function;
        // A failed load does not take back what it has done: an engine made before the failing
        // step stays the current instance, although the service counts as unloaded.
        EXPECT_EQ(KesaEngine::exists(), c.engineCreated) << c.function;
    }
    EXPECT_TRUE(kesaWarnings().isEmpty()) << "only an already started platform is forgiven";
}

TEST_F(Integration, LoadTwiceFailsAndLeavesTheEngineRunning)
{
    load();
    const auto engine = KesaEngine::instance();
    EXPECT_EQ(raised([this] { load(); }), QStringLiteral("Exception: Cannot load integration - it is already loaded."));
    EXPECT_TRUE(m_service->loaded());
    EXPECT_EQ(KesaEngine::instance(), engine);
    EXPECT_EQ(runningEngine(), (EngineFormat{2, 48000, 1024}));
    // The count stays at 1, so the second load is refused before it touches the audio device that
    // the running engine depends on.
    EXPECT_EQ(calls("KesaPlatform_AudioDevice_Init"), 1);
}

TEST_F(Integration, UnloadTakesTheEngineDownAndALaterLoadBringsItBack)
{
    load();
    // Holding the stack objects keeps their handles readable after the unload, when the factory
    // can no longer be asked for them.
    const auto stacks = std::vector{KesaEngine::instance()->playbackStackFactory().get(QStringLiteral("locals")),
                                    KesaEngine::instance()->playbackStackFactory().get(QStringLiteral("Sounds"))};
    m_service->unload();
    EXPECT_FALSE(m_service->loaded());
    EXPECT_EQ(m_service->channels(), 0);
    EXPECT_EQ(m_service->sampleRate(), 0);
    EXPECT_EQ(m_service->blockSize(), 0);
    EXPECT_EQ(calls("KesaPlatform_AudioDevice_Stop"), 1);
    // One call for each of the four stacks that load() created.
    EXPECT_EQ(calls("KesaPlaybackStackFactory_Destroy"), 4);
    EXPECT_EQ(calls("KesaPlatform_AudioDevice_Deinit"), 1);
    // A flag of 0 or 1 belongs to an existing stack, and -1 is the answer for a handle the engine
    // does not know.
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(stackHandle(*stacks[0])), -1) << "the engine forgot the stack";
    EXPECT_EQ(runningEngine(), std::nullopt);
    EXPECT_THROW(KesaEngine::instance(), KesaEngineNotCreatedException);
    EXPECT_EQ(raised([this] { m_service->unload(); }),
              QStringLiteral("Exception: Cannot unload integration - it is already unloaded."));
    EXPECT_TRUE(kesaWarnings().isEmpty());

    // The platform stays up for the life of the process, so a second load meets it started.
    load();
    EXPECT_TRUE(m_service->loaded());
    EXPECT_EQ(runningEngine(), (EngineFormat{2, 48000, 1024}));
    EXPECT_NE(KesaEngine::instance()->playbackStackFactory().get(QStringLiteral("Music")), nullptr);
    // The one warning comes from the platform start in the second load. The first load and the
    // unload added none, as checked just before.
    EXPECT_EQ(kesaWarnings().size(), 1);
    EXPECT_TRUE(kesaWarnings().value(0).contains(QStringLiteral("ignore: ")));
}

TEST_F(Integration, AStoppedDeviceDoesNotKeepUnloadFromTakingTheEngineDown)
{
    load();
    // With the device already stopped, the stop inside unload() fails with operationFailed. Unload
    // turns this into a warning and goes on, since the device is in the wanted state anyway.
    KesaPlatform::instance().audioDevice().stop();
    m_service->unload();
    EXPECT_EQ(kesaWarnings(), QStringList{QStringLiteral("A W: [Kesa] Audio device stop in unload (may already be "
                                                         "stopped): Exception: API call error (AudioDevice.stop): "
                                                         "KesaNativeApiCallResult.operationFailed")});
    EXPECT_FALSE(m_service->loaded());
    // The steps after the failed stop must still run in full: four stacks destroyed, the engine
    // shut down and its instance cleared.
    EXPECT_EQ(calls("KesaPlaybackStackFactory_Destroy"), 4);
    EXPECT_EQ(runningEngine(), std::nullopt);
    EXPECT_FALSE(KesaEngine::exists());
}

TEST_F(Integration, AnyOtherFailureEndsTheUnloadAtItsStep)
{
    // The engine already lost the second stack in line: the first is gone, the rest stays.
    load();
    auto& factory = KesaEngine::instance()->playbackStackFactory();
    const auto locals = factory.get(QStringLiteral("locals"));
    const auto globals = factory.get(QStringLiteral("Globals"));
    const auto music = factory.get(QStringLiteral("Music"));
    // This goes to the native factory directly, past the binding's own record of stacks. The
    // binding still lists Globals, so unload() tries to destroy it a second time and gets
    // parameterInvalid.
    ASSERT_EQ(factory.nativeFactory().destroy(stackHandle(*globals)), KesaNativeApiCallResult::success);
    EXPECT_EQ(raised([this] { m_service->unload(); }),
              QStringLiteral("Exception: API call error (Factory.destroy): KesaNativeApiCallResult.parameterInvalid"));
    // An unload that broke off leaves the service loaded, because the engine is still up.
    EXPECT_TRUE(m_service->loaded());
    EXPECT_EQ(factory.get(QStringLiteral("locals")), nullptr);
    // Locals comes before Globals in line, so it is gone from both the binding and the engine.
    // Music comes after it and is kept by both, with its flag unchanged.
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(stackHandle(*locals)), -1);
    EXPECT_EQ(factory.get(QStringLiteral("Music")), music);
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(stackHandle(*music)), 1);
    // Shutting down the engine and releasing the device come after the stacks, so neither is
    // reached when a stack cannot be destroyed.
    EXPECT_EQ(calls("KesaEngine_Shutdown"), 0);
    EXPECT_NE(runningEngine(), std::nullopt);
    EXPECT_EQ(calls("KesaPlatform_AudioDevice_Deinit"), 0);

    // A loaded service whose engine someone else cleared.
    KesaEngine::clearInstance(KesaEngine::instance());
    // unload() gets the engine through instance(), which throws once the instance is cleared. The
    // exception passes through unchanged and the service stays loaded.
    EXPECT_THROW(m_service->unload(), KesaEngineNotCreatedException);
    EXPECT_TRUE(m_service->loaded());
}

TEST_F(Integration, TheHolderUnloadsTheServiceAndEmitsItsUnloadedState)
{
    load();
    KesaIntegrationBloc bloc(m_service);
    EXPECT_TRUE(std::holds_alternative<KesaIntegrationInitialState>(bloc.state()));
    QStringList seen;
    const auto subscription = bloc.listen([&](const KesaIntegrationStates& state) { seen << blocTypeName(state); });
    QStringList reported;
    // The reporter is shared by all holders and writes into a local list of this test, so it must
    // be replaced before that list goes out of scope.
    BlocBase::setErrorReporter([&](std::exception_ptr error) { reported << errorText(error); });

    bloc.add(KesaIntegrationUnload());
    EXPECT_TRUE(m_service->loaded()) << "the handler runs from the event loop";
    drainEvents();
    EXPECT_EQ(seen, QStringList{QStringLiteral("KesaIntegrationUnloadedState")});
    EXPECT_TRUE(std::holds_alternative<KesaIntegrationUnloadedState>(bloc.state()));
    EXPECT_FALSE(m_service->loaded());
    EXPECT_FALSE(KesaEngine::exists());

    // A failed unload reaches the error path and publishes nothing.
    bloc.add(KesaIntegrationUnload());
    drainEvents();
    // Taking the reporter out ends its reference to the local list. The events are drained first,
    // or the error of the second unload would not be recorded yet.
    BlocBase::setErrorReporter({});
    EXPECT_EQ(reported, QStringList{QStringLiteral("Exception: Cannot unload integration - it is already unloaded.")});
    // The count is still 1 from the first unload, so the failure did not emit a state of its own.
    EXPECT_EQ(seen.size(), 1);
}

} // namespace
} // namespace sonorell::testing
