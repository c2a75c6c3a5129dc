/*
 * Follows native result codes on their way to enum values, texts and exceptions. A native call
 * yields an integer; the wrapper turns it into a KesaNativeApiCallResult and returns it, and
 * throwIfFailed then raises a KesaApiErrorException whose message is the operation's prefix
 * followed by the result's text. The first two tests look at the conversions and exception texts
 * alone. The tests on EngineFixture force a code into one native function by name and check what
 * comes out at the other end.
 */
#include "support/engine_fixture.h"

#include "engine_binding/kesa_engine_exceptions.h"
#include "engine_binding/model/kesa_playback_state.h"
#include "engine_binding/native/kesa_api_error_exception.h"
#include "engine_binding/native/kesa_native_platform_audio_device.h"
#include "engine_binding/native/kesa_native_platform_filesystem_handler.h"

#include <functional>

namespace sonorell::testing {
namespace {

// A name's place in each list is its code, so the order of the lists matters. Code 3, for example,
// must read KesaNativeApiCallResult.platformNotInitialized.
TEST(KesaResultCodes, TextFormsFollowTheCodes)
{
    const QStringList names = {QStringLiteral("success"),
                               QStringLiteral("parameterInvalid"),
                               QStringLiteral("operationFailed"),
                               QStringLiteral("platformNotInitialized"),
                               QStringLiteral("platformAlreadyInitialized"),
                               QStringLiteral("audioDeviceNotFound"),
                               QStringLiteral("audioDeviceInitFailed"),
                               QStringLiteral("filesystemHandlerNotFound"),
                               QStringLiteral("engineNotInitialized"),
                               QStringLiteral("engineAlreadyInitialized")};
    for (int code = 0; code < names.size(); ++code) {
        EXPECT_EQ(toString(kesaNativeApiCallResultFromCode(code)),
                  QStringLiteral("KesaNativeApiCallResult.") + names[code]);
    }
    // The known codes are 0 to 9. The first value past either end must throw instead of becoming
    // an enum value without a name.
    EXPECT_THROW(kesaNativeApiCallResultFromCode(10), KesaException);
    EXPECT_THROW(kesaNativeApiCallResultFromCode(-1), KesaException);

    const QStringList states = {QStringLiteral("stopped"), QStringLiteral("starting"), QStringLiteral("playing"),
                                QStringLiteral("stopping"), QStringLiteral("undefined")};
    for (int code = 0; code < states.size(); ++code) {
        EXPECT_EQ(toString(*kesaPlaybackStateFromCode(code)), QStringLiteral("KesaPlaybackState.") + states[code]);
    }
    // An unknown playback state does not throw as an unknown result code does: 5, the first value
    // past the list, gives an empty optional that the caller has to check.
    EXPECT_FALSE(kesaPlaybackStateFromCode(5).has_value());
}

// The text form starts with the plain word Exception for subclasses too. The class is told apart
// by typeName() and isA(), which work with name strings.
TEST(KesaExceptions, TextFormsAndTypeNames)
{
    EXPECT_EQ(KesaException().toString(), QStringLiteral("Exception"));
    EXPECT_EQ(KesaException(QStringLiteral("boom")).toString(), QStringLiteral("Exception: boom"));

    const KesaEngineNotCreatedException notCreated;
    EXPECT_EQ(notCreated.toString(), QStringLiteral("Exception"));
    EXPECT_EQ(notCreated.typeName(), QStringLiteral("KesaEngineNotCreatedException"));
    EXPECT_TRUE(notCreated.isA(QStringLiteral("KesaException")));

    const KesaEngineAlreadyInstantiated twice;
    EXPECT_EQ(twice.toString(), QStringLiteral("Exception"));
    EXPECT_EQ(twice.typeName(), QStringLiteral("KesaEngineAlreadyInstantiated"));

    const KesaApiErrorException apiError(KesaApiOperation::engineStartup,
                                         KesaNativeApiCallResult::engineAlreadyInitialized);
    EXPECT_EQ(apiError.typeName(), QStringLiteral("KesaApiErrorException"));
    EXPECT_TRUE(apiError.isA(QStringLiteral("KesaException")));
    EXPECT_EQ(apiError.message(),
              QStringLiteral("API call error (Engine.startup): KesaNativeApiCallResult.engineAlreadyInitialized"));
    EXPECT_EQ(apiError.toString(), QStringLiteral("Exception: ") + *apiError.message());
    // A success must pass without raising, so callers can hand over a result without looking at it
    // first.
    EXPECT_NO_THROW(KesaApiErrorException::throwIfFailed(KesaApiOperation::engineStartup,
                                                         KesaNativeApiCallResult::success));
}

// Every operation that raises: the engine answers with a forced code, the wrapper hands it back and
// the operation's label makes the message.
struct LabelCase {
    KesaApiOperation operation;
    const char* function;
    // The whole text expected before the result. The prefixes do not share one pattern (some have
    // no space before the bracket, one ends in "Result: "), so each row spells out its own.
    const char* prefix;
    // Returns the wrapper's result without raising. Rows whose target is captured or built on the
    // spot ignore the stack.
    std::function<KesaNativeApiCallResult(const KesaNativePlaybackStack&)> call;
};

class ApiErrorLabels : public EngineFixture {};

TEST_F(ApiErrorLabels, AFailedCallRaisesWithItsOperationsLabel)
{
    // The engine and the stack are created normally before any code is forced, because the rows
    // need live handles to call on.
    startEngine();
    const KesaNativePlaybackStack stack = createStack();
    const KesaNativePlatformAudioDevice device;
    // A second engine with its own handle box, never successfully started. The engineStartup row
    // uses it, while m_engine stays up for the other rows.
    KesaNativeEngine engine(KesaNativeApiHandle::box(), 2, 48000, 1024);
    const auto factory = engine.createPlaybackStackFactory();
    const QList<KesaNativePageLocation> locations = {{QStringLiteral("forest.kesamodel"), kRelaxed}};

    // The rows share one engine and one stack, although some calls would shut down that engine or
    // destroy that stack. Later rows still work because each call is refused by a forced code.
    // Most lambdas capture by reference, so the table must not outlive the locals above.
    const std::vector<LabelCase> cases = {
        {KesaApiOperation::platformStartup, "KesaPlatform_Startup", "API call error (Platform.startup): ",
         [](auto&) { return KesaNativePlatform().startup(); }},
        {KesaApiOperation::audioDeviceInit, "KesaPlatform_AudioDevice_Init", "API call error (AudioDevice.init): ",
         [&](auto&) { return device.init(2, 48000, 1024); }},
        {KesaApiOperation::audioDeviceStart, "KesaPlatform_AudioDevice_Start", "API call error (AudioDevice.start): ",
         [&](auto&) { return device.start(); }},
        {KesaApiOperation::audioDeviceGetSampleRateAndBlockSize, "KesaPlatform_AudioDevice_GetSampleRateAndBlockSize",
         "API call error (PlatformAudioDevice.getSampleRateAndBlockSize): ",
         [&](auto&) { return device.getSampleRateAndBlockSize().result; }},
        {KesaApiOperation::audioDeviceStop, "KesaPlatform_AudioDevice_Stop", "API call error (AudioDevice.stop): ",
         [&](auto&) { return device.stop(); }},
        {KesaApiOperation::audioDeviceDeInit, "KesaPlatform_AudioDevice_Deinit",
         "API call error (AudioDevice.deInit): ", [&](auto&) { return device.deInit(); }},
        {KesaApiOperation::filesystemHandlerSetResourcesDirectory,
         "KesaPlatform_FilesystemHandler_SetResourcesDirectory",
         "API call error (PlatformFilesystemHandler.setResourcesDirectory): ",
         [](auto&) { return KesaNativePlatformFilesystemHandler().setResourcesDirectory(QStringLiteral("/x")); }},
        {KesaApiOperation::engineStartup, "KesaEngine_Startup", "API call error (Engine.startup): ",
         [&](auto&) { return engine.startup(); }},
        {KesaApiOperation::engineSetLogLevel, "KesaEngine_SetLogLevel", "API call error (Engine.setLogLevel): ",
         [&](auto&) { return m_engine->setLogLevel(3); }},
        {KesaApiOperation::engineShutdown, "KesaEngine_Shutdown", "API call error (Engine.shutdown): ",
         [&](auto&) { return m_engine->shutdown(); }},
        {KesaApiOperation::engineGetVersionString, "KesaEngine_GetVersionString",
         "API call error (Engine.getVersionString): ", [](auto&) { return KesaNativeEngine::getVersionString().result; }},
        {KesaApiOperation::factoryCreate, "KesaPlaybackStackFactory_Create", "API call error (Factory.create): ",
         [&](auto&) { return m_engine->createPlaybackStackFactory().create(false).result; }},
        {KesaApiOperation::factoryDestroy, "KesaPlaybackStackFactory_Destroy", "API call error (Factory.destroy): ",
         [&](auto& s) { return factory.destroy(s.handle()->handle()); }},
        {KesaApiOperation::stackGetCallbackRegistryHandle, "KesaPlaybackStack_GetCallbackRegistryHandle",
         "API call error(Stack.getCallbackRegistryHandle): ",
         [](auto& s) { return s.getCallbackRegistryHandle().result; }},
        {KesaApiOperation::stackGetParametersHandle, "KesaPlaybackStack_GetParametersHandle",
         "API call error(Stack.getParametersHandle): ", [](auto& s) { return s.getParametersHandle().result; }},
        {KesaApiOperation::stackGetChannelStripHandle, "KesaPlaybackStack_GetChannelStripHandle",
         "API call error (Stack.getChannelStripHandle): Result: ",
         [](auto& s) { return s.getChannelStripHandle().result; }},
        {KesaApiOperation::stackLoadProject, "KesaPlaybackStack_LoadProject", "API call error (Stack.loadProject): ",
         [](auto& s) { return s.loadProject(QStringLiteral("forest.kesamodel")); }},
        {KesaApiOperation::stackLoadPages, "KesaPlaybackStack_LoadPages", "API call error (Stack.loadPages): ",
         [&](auto& s) { return s.loadPages(locations); }},
        {KesaApiOperation::stackRemovePages, "KesaPlaybackStack_RemovePages", "API call error (Stack.removePages): ",
         [](auto& s) { return s.removePages({kRelaxed}); }},
        {KesaApiOperation::stackRemoveProjectById, "KesaPlaybackStack_RemoveProjectById",
         "API call error (Stack.removeProjectById): ",
         [](auto& s) { return s.removeProjectById(QStringLiteral("forest")); }},
        {KesaApiOperation::stackGetLoadedPagesByProject, "KesaPlaybackStack_GetLoadedPagesByProject",
         "API call error (Stack.getLoadedPagesByProject): ",
         [](auto& s) { return s.getLoadedPagesByProject(kForestProject).result; }},
        {KesaApiOperation::stackCreatePlayback, "KesaPlaybackStack_CreatePlayback",
         "API call error (Stack.createPlayback): ", [](auto& s) { return s.createPlayback(kRelaxed).result; }},
        {KesaApiOperation::stackDestroyPlayback, "KesaPlaybackStack_DestroyPlayback",
         "API call error (Stack.destroyPlayback): ", [](auto& s) { return s.destroyPlayback(7).result; }},
        {KesaApiOperation::stackSelectPageInstant, "KesaPlaybackStack_SelectPageInstant",
         "API call error (Stack.selectPageInstant): ",
         [](auto& s) { return s.selectPageInstant(7, 100, QList<double>{1.0}); }},
        {KesaApiOperation::stackSelectPageAdaptive, "KesaPlaybackStack_SelectPageAdaptive",
         "API call error (Stack.selectPageAdaptive): ",
         [](auto& s) { return s.selectPageAdaptive(7, true, std::nullopt); }},
        {KesaApiOperation::stackUnSelectPageInstant, "KesaPlaybackStack_UnSelectPageInstant",
         "API call error (Stack.unSelectPageInstant): ", [](auto& s) { return s.unSelectPageInstant(7, 100); }},
        {KesaApiOperation::stackUnSelectPageAdaptive, "KesaPlaybackStack_UnSelectPageAdaptive",
         "API call error (Stack.unSelectPageAdaptive): ", [](auto& s) { return s.unSelectPageAdaptive(7); }},
        {KesaApiOperation::stackTriggerPlayback, "KesaPlaybackStack_TriggerPlayback",
         "API call error (Stack.triggerPlayback): ", [](auto& s) { return s.triggerPlayback(7); }},
        {KesaApiOperation::parametersGetParameters, "KesaParameters_GetParameters",
         "API call error (Parameters.getParameters): ",
         [](auto& s) {
             // Makes two native calls. The code is forced for KesaParameters_GetParameters alone,
             // and the one forced earlier for the handle function is used up, so fetching the
             // handle works and only the second call fails.
             return KesaNativePlaybackStack::createParameters(s.getParametersHandle().value).getParameters(7).result;
         }},
    };

    // Starts at 1 because 0 is success, which would not raise.
    int code = 1;
    for (const LabelCase& row : cases) {
        SCOPED_TRACE(row.function);
        const auto result = static_cast<KesaNativeApiCallResult>(code);
        // Read again for each row, since the set-up may already have called the same function;
        // only the difference counts.
        const int callsBefore = KESASIM(kesasim_call_count)(row.function);
        // Holds for the next call of this one function and is then used up, so nothing has to be
        // reset between rows.
        KESASIM(kesasim_force_result)(row.function, code);
        const KesaNativeApiCallResult returned = row.call(stack);
        EXPECT_EQ(returned, result);
        // Exactly one more call shows that the result came from the named native function, not
        // from a check in the wrapper, and that the call was not repeated.
        EXPECT_EQ(KESASIM(kesasim_call_count)(row.function), callsBefore + 1);
        try {
            KesaApiErrorException::throwIfFailed(row.operation, returned);
            ADD_FAILURE() << "no exception";
        } catch (const KesaApiErrorException& e) {
            // For the first row, with code 1, the text is "Exception: API call error
            // (Platform.startup): KesaNativeApiCallResult.parameterInvalid".
            EXPECT_EQ(e.toString(), QStringLiteral("Exception: ") + QString::fromUtf8(row.prefix) + toString(result));
            EXPECT_EQ(kesaApiErrorPrefix(row.operation), QString::fromUtf8(row.prefix));
        }
        // Goes round 1 to 9 and leaves out 0: 8 gives 9, and 9 % 9 + 1 gives 1. With 29 rows, each
        // failure code is used at least three times.
        code = code % 9 + 1;
    }
    // A refused call changes nothing: the engine still runs under its handle.
    EXPECT_NE(m_engineHandle->handle(), 0u);
    // The second engine's startup was refused, so its box still holds 0, the value of a handle
    // that was never given out.
    EXPECT_EQ(engine.handle()->handle(), 0u);
}

TEST_F(ApiErrorLabels, ACodeOutsideTheResultsFailsTheCall)
{
    // 42 lies outside 0 to 9, so the wrapper cannot return it as a result and throws by itself,
    // whereas a known failure code is handed back to the caller.
    KESASIM(kesasim_force_result)("KesaPlatform_Startup", 42);
    EXPECT_THROW(KesaNativePlatform().startup(), KesaException);
    // The next call reaches the engine normally.
    EXPECT_EQ(KesaNativePlatform().startup(), KesaNativeApiCallResult::success);
}

} // namespace
} // namespace sonorell::testing
