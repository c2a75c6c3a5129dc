// The engine library's C functions. Each one counts its call, honours a forced result and keeps
// every C++ exception on this side of the boundary.
#include "kesa_engine_api.h"
#include "kesa_sim_bridge.h"
#include "kesa_sim_api.h"
#include "simulation.h"

#include <cmath>

using kesasim::RecordKind;
using kesasim::Simulation;

namespace {

// Runs one C function's body. enter() counts the call under the function's name and hands back a
// forced code if a test has set one; the body is then skipped. Otherwise the code of the matching
// Simulation method goes to the caller unchanged.
template <typename Call>
std::int32_t guarded(const char* function, Call&& call) noexcept
{
    try {
        Simulation& simulation = Simulation::instance();
        // enter() lets go of the simulation's lock before it returns, and the method called below
        // takes it again for itself.
        if (const auto forced = simulation.enter(function)) {
            return *forced;
        }
        return call(simulation);
    } catch (...) {
        // Covers any exception, such as a failed allocation. Without this catch, noexcept would
        // end the process.
        return KESA_RESULT_OPERATION_FAILED;
    }
}

// For functions without a result code: count the call, swallow any failure.
template <typename Call>
void guardedVoid(const char* function, Call&& call) noexcept
{
    // The call itself always runs here: a forced code stored under this name is used up by enter()
    // but changes nothing, as there is no result to give back.
    try {
        Simulation& simulation = Simulation::instance();
        simulation.enter(function);
        call(simulation);
    } catch (...) {
    }
}

// For the read-back functions of tests.
template <typename Result, typename Call>
Result readBack(Result fallback, Call&& call) noexcept
{
    // Does not go through enter(), so the functions of tests neither show in the call counts nor
    // use up a forced code. The type of the fallback decides the type returned.
    try {
        return call(Simulation::instance());
    } catch (...) {
        return fallback;
    }
}

} // namespace

extern "C" {

int32_t KesaPlatform_Startup(void)
{
    // __func__ is the name of this C function and becomes the key for kesasim_force_result and
    // kesasim_call_count. It has to stand outside the lambda, where it would name the lambda's
    // call operator instead.
    return guarded(__func__, [](Simulation& s) { return s.platformStartup(); });
}

int32_t KesaPlatform_AudioDevice_Init(int32_t channels, int32_t sampleRate, int32_t blockSize)
{
    // Capturing the arguments by reference holds because guarded runs the lambda before it returns
    // and does not store it.
    return guarded(__func__, [&](Simulation& s) { return s.audioDeviceInit(channels, sampleRate, blockSize); });
}

int32_t KesaPlatform_AudioDevice_Start(void)
{
    return guarded(__func__, [](Simulation& s) { return s.audioDeviceStart(); });
}

int32_t KesaPlatform_AudioDevice_GetSampleRateAndBlockSize(int32_t* sampleRate, int32_t* blockSize)
{
    // Both cells are written on success only; an error or a forced code leaves them as the caller
    // set them.
    return guarded(__func__, [&](Simulation& s) { return s.audioDeviceGetFormat(sampleRate, blockSize); });
}

int32_t KesaPlatform_AudioDevice_Stop(void)
{
    return guarded(__func__, [](Simulation& s) { return s.audioDeviceStop(); });
}

int32_t KesaPlatform_AudioDevice_Deinit(void)
{
    return guarded(__func__, [](Simulation& s) { return s.audioDeviceDeinit(); });
}

int32_t KesaPlatform_FilesystemHandler_SetResourcesDirectory(const char* path)
{
    // The text is copied into a std::string, so the caller may free its buffer after the call.
    return guarded(__func__, [&](Simulation& s) { return s.setResourcesDirectory(path); });
}

int32_t KesaEngine_Startup(int32_t channels, int32_t sampleRate, int32_t blockSize, KesaHandle* engine)
{
    // With a forced code the body does not run and the engine cell stays unwritten, so the caller
    // has to check the result before it uses the handle.
    return guarded(__func__, [&](Simulation& s) { return s.engineStartup(channels, sampleRate, blockSize, engine); });
}

int32_t KesaEngine_SetLogLevel(KesaHandle engine, int32_t level)
{
    return guarded(__func__, [&](Simulation& s) { return s.engineSetLogLevel(engine, level); });
}

int32_t KesaEngine_Shutdown(KesaHandle* engine)
{
    // Takes the cell and not the plain handle, because a successful shutdown sets it to 0 and
    // leaves the caller no stale handle.
    return guarded(__func__, [&](Simulation& s) { return s.engineShutdown(engine); });
}

int32_t KesaEngine_GetVersionString(const char** version)
{
    // Gives a pointer to a constant that lives as long as the library; the caller must not free
    // it.
    return guarded(__func__, [&](Simulation& s) { return s.engineVersion(version); });
}

int32_t KesaPlaybackStackFactory_Create(KesaHandle engine, bool stackFlag, KesaHandle* stack)
{
    return guarded(__func__, [&](Simulation& s) { return s.createStack(engine, stackFlag, stack); });
}

int32_t KesaPlaybackStackFactory_Destroy(KesaHandle engine, KesaHandle* stack)
{
    return guarded(__func__, [&](Simulation& s) { return s.destroyStack(engine, stack); });
}

int32_t KesaPlaybackStack_GetCallbackRegistryHandle(KesaHandle stack, KesaHandle* registry)
{
    // The number picks the handle inside stackHandle: 0 registry, 1 parameters, 2 channel strip.
    // It has to match the enum in simulation.cpp, where any other number falls through to the
    // channel strip.
    return guarded(__func__, [&](Simulation& s) { return s.stackHandle(stack, 0, registry); });
}

int32_t KesaPlaybackStack_GetParametersHandle(KesaHandle stack, KesaHandle* parameters)
{
    return guarded(__func__, [&](Simulation& s) { return s.stackHandle(stack, 1, parameters); });
}

int32_t KesaPlaybackStack_GetChannelStripHandle(KesaHandle stack, KesaHandle* channelStrip)
{
    return guarded(__func__, [&](Simulation& s) { return s.stackHandle(stack, 2, channelStrip); });
}

int32_t KesaPlaybackStack_LoadProject(KesaHandle stack, const char* projectPath)
{
    // A file that cannot be read still gives success here; the failure arrives as a project report
    // on the port registered for the stack.
    return guarded(__func__, [&](Simulation& s) { return s.loadProject(stack, projectPath); });
}

int32_t KesaPlaybackStack_RemoveProjectById(KesaHandle stack, const char* projectId)
{
    return guarded(__func__, [&](Simulation& s) { return s.removeProject(stack, projectId); });
}

int32_t KesaPlaybackStack_LoadPages(KesaHandle stack, const KesaNativeApiPageLocation* locations, int32_t count)
{
    // Success means that the request was accepted. Each location gets its own item in one report
    // block, with its own success flag and error text.
    return guarded(__func__, [&](Simulation& s) { return s.loadPages(stack, locations, count); });
}

int32_t KesaPlaybackStack_RemovePages(KesaHandle stack, const uint8_t* uuids, int32_t count)
{
    // uuids is one flat run of 16 bytes per page: a count of 3 needs 48 bytes, and the second UUID
    // begins at byte 16.
    return guarded(__func__, [&](Simulation& s) { return s.removePages(stack, uuids, count); });
}

int32_t KesaPlaybackStack_GetLoadedPagesByProject(KesaHandle stack, const uint8_t* projectUuid,
                                                  const KesaNativeApiModelId** models, int32_t* count)
{
    // The array belongs to the simulation and is rebuilt by the next call for the same project, so
    // a caller that needs it longer has to copy it.
    return guarded(__func__, [&](Simulation& s) { return s.loadedPagesByProject(stack, projectUuid, models, count); });
}

int32_t KesaPlaybackStack_CreatePlayback(KesaHandle stack, const uint8_t* pageUuid, bool /*flag*/,
                                         KesaHandle* playback)
{
    // A page that is not loaded gives success with a playback handle of 0, so checking the code
    // alone is not enough.
    return guarded(__func__, [&](Simulation& s) { return s.createPlayback(stack, pageUuid, playback); });
}

int32_t KesaPlaybackStack_DestroyPlayback(KesaHandle stack, KesaHandle* playback)
{
    return guarded(__func__, [&](Simulation& s) { return s.destroyPlayback(stack, playback); });
}

int32_t KesaPlaybackStack_SelectPageInstant(KesaHandle stack, KesaHandle playback, uint32_t fadeMs,
                                            const float* layerVolumes, int32_t count)
{
    // Any fade value, even 0, makes this an instant select: the simulation asks whether the
    // optional holds a value, not how large it is. The false is then not read.
    return guarded(__func__,
                   [&](Simulation& s) { return s.select(stack, playback, fadeMs, false, layerVolumes, count); });
}

int32_t KesaPlaybackStack_SelectPageAdaptive(KesaHandle stack, KesaHandle playback, bool adaptive,
                                             const float* layerVolumes, int32_t count)
{
    return guarded(__func__, [&](Simulation& s) {
        // Without a fade the simulation uses its own transition time and notes the adaptive flag
        // in the playback.
        return s.select(stack, playback, std::nullopt, adaptive, layerVolumes, count);
    });
}

int32_t KesaPlaybackStack_UnSelectPageInstant(KesaHandle stack, KesaHandle playback, uint32_t fadeMs,
                                              const float* layerVolumes, int32_t count)
{
    return guarded(__func__, [&](Simulation& s) { return s.unselect(stack, playback, fadeMs, layerVolumes, count); });
}

int32_t KesaPlaybackStack_UnSelectPageAdaptive(KesaHandle stack, KesaHandle playback, bool /*adaptive*/,
                                               const float* layerVolumes, int32_t count)
{
    // Only the missing fade tells unselect to use the engine's own transition time.
    return guarded(__func__,
                   [&](Simulation& s) { return s.unselect(stack, playback, std::nullopt, layerVolumes, count); });
}

int32_t KesaPlaybackStack_TriggerPlayback(KesaHandle stack, KesaHandle playback)
{
    return guarded(__func__, [&](Simulation& s) { return s.trigger(stack, playback); });
}

int32_t KesaPlaybackStack_SetVolume(KesaHandle stack, float volume, uint32_t fadeMs)
{
    return guarded(__func__, [&](Simulation& s) { return s.setStackVolume(stack, volume, fadeMs); });
}

int32_t KesaChannelStrip_SetVolume(KesaHandle channelStrip, KesaHandle playback, float volume, uint32_t fadeMs)
{
    // channelStrip has to be the strip of the stack that owns the playback; the strip of another
    // stack is refused as an invalid parameter.
    return guarded(__func__, [&](Simulation& s) { return s.setPlaybackVolume(channelStrip, playback, volume, fadeMs); });
}

int32_t KesaChannelStrip_SetLayerVolume(KesaHandle channelStrip, KesaHandle playback, uint32_t layerIndex,
                                        float volume, uint32_t fadeMs)
{
    return guarded(__func__, [&](Simulation& s) {
        return s.setLayerVolume(channelStrip, playback, layerIndex, volume, fadeMs);
    });
}

int32_t KesaParameters_GetParameters(KesaHandle parameters, KesaHandle playback,
                                     const KesaNativeApiParameterDescriptor** descriptors, int32_t* count)
{
    // The descriptors and the names they point to belong to the playback and go away with it.
    return guarded(__func__, [&](Simulation& s) { return s.getParameters(parameters, playback, descriptors, count); });
}

int32_t KesaParameter_SetValue(KesaHandle parameter, float value)
{
    // The parameter handle is enough by itself, as the simulation keeps a map from each parameter
    // to its playback.
    return guarded(__func__, [&](Simulation& s) { return s.setParameter(parameter, value); });
}

// ---- bridge from the integration library ----

bool kesasim_bridge_init_host_api(void* hostApi)
{
    // Written out rather than passed through guarded, as the answer is a bool and not a result
    // code. A null hostApi is a valid call: it disconnects the present host and gives true.
    try {
        Simulation& simulation = Simulation::instance();
        simulation.enter("KesaHostIntegration_InitHostApiDL");
        return simulation.initHostApi(static_cast<const KesaHostApi*>(hostApi));
    } catch (...) {
        return false;
    }
}

void kesasim_bridge_register_reporting(uint64_t registry, int64_t loadProjectPort, int64_t loadPagesPort,
                                       int64_t playbackStatePort)
{
    // The name is spelled out because __func__ would give the bridge's name, while tests count
    // calls under the public one.
    guardedVoid("KesaHostIntegration_RegisterReportingCallbacks", [&](Simulation& s) {
        s.registerReporting(registry, loadProjectPort, loadPagesPort, playbackStatePort);
    });
}

void kesasim_bridge_release(int32_t kind, uint64_t address)
{
    // The order has to follow the kind numbers the integration library passes, and the cast below
    // needs RecordKind to number its kinds the same way.
    static constexpr const char* kNames[] = {"KesaHostIntegration_ReleasePlaybackState",
                                             "KesaHostIntegration_ReleaseLoadPagesResult",
                                             "KesaHostIntegration_ReleaseLoadProjectResult"};
    // Tested before the array is indexed. An unknown kind is dropped without being counted.
    if (kind < 0 || kind > 2) {
        return;
    }
    guardedVoid(kNames[kind], [&](Simulation& s) { s.release(static_cast<RecordKind>(kind), address); });
}

void kesasim_bridge_set_trace_port(int64_t port)
{
    guardedVoid("KesaHostIntegration_SetTraceOutputCallback", [&](Simulation& s) { s.setTracePort(port); });
}

int32_t kesasim_bridge_platform_method(const char* method)
{
    return guarded("KesaHostIntegration_InvokePlatformMethod",
                   [&](Simulation& s) { return s.platformMethod(method); });
}

// ---- test controls ----

void kesasim_reset(void)
{
    // The lambda gives a dummy 0 because readBack has to return a value; the C function drops it.
    // The other controls without a result do the same.
    readBack(0, [](Simulation& s) {
        s.reset();
        return 0;
    });
}

void kesasim_set_manual_clock(bool manual)
{
    readBack(0, [&](Simulation& s) {
        s.setManualClock(manual);
        return 0;
    });
}

void kesasim_advance(uint32_t milliseconds)
{
    // Pending reports are posted on the calling thread, so the host's post functions have run by
    // the time this returns.
    readBack(0, [&](Simulation& s) {
        s.advance(milliseconds);
        return 0;
    });
}

void kesasim_force_result(const char* function, int32_t code)
{
    readBack(0, [&](Simulation& s) {
        s.forceResult(function, code);
        return 0;
    });
}

int32_t kesasim_call_count(const char* function)
{
    return readBack(0, [&](Simulation& s) { return s.callCount(function); });
}

void kesasim_set_device_format(int32_t sampleRate, int32_t blockSize)
{
    readBack(0, [&](Simulation& s) {
        s.setDeviceFormat(sampleRate, blockSize);
        return 0;
    });
}

bool kesasim_engine_format(int32_t* channels, int32_t* sampleRate, int32_t* blockSize)
{
    // false stands both for a missing engine and for an exception.
    return readBack(false, [&](Simulation& s) { return s.engineFormat(channels, sampleRate, blockSize); });
}

int32_t kesasim_engine_log_level(void)
{
    return readBack(-1, [](Simulation& s) { return s.engineLogLevel(); });
}

int32_t kesasim_resources_directory(char* buffer, int32_t capacity)
{
    return readBack(-1, [&](Simulation& s) { return s.resourcesDirectory(buffer, capacity); });
}

int32_t kesasim_unreleased_record_count(void)
{
    return readBack(-1, [](Simulation& s) { return s.unreleasedRecords(); });
}

int32_t kesasim_stack_flag(KesaHandle stack)
{
    return readBack(-1, [&](Simulation& s) { return s.stackFlag(stack); });
}

float kesasim_stack_volume(KesaHandle stack, uint32_t* fadeMs)
{
    // NaN is unequal even to itself, so a test needs std::isnan to recognise an unknown handle.
    return readBack(std::nanf(""), [&](Simulation& s) { return s.stackVolume(stack, fadeMs); });
}

int32_t kesasim_playback_state(KesaHandle playback)
{
    return readBack(-1, [&](Simulation& s) { return s.playbackState(playback); });
}

int32_t kesasim_playback_selected(KesaHandle playback)
{
    return readBack(-1, [&](Simulation& s) { return s.playbackSelected(playback); });
}

int64_t kesasim_playback_fade(KesaHandle playback)
{
    // The explicit 64-bit fallback makes readBack return 64 bits, so that a full 32-bit fade time
    // and -1 both fit.
    return readBack(std::int64_t{-1}, [&](Simulation& s) { return s.playbackFade(playback); });
}

int32_t kesasim_playback_adaptive(KesaHandle playback)
{
    return readBack(-1, [&](Simulation& s) { return s.playbackAdaptive(playback); });
}

float kesasim_playback_volume(KesaHandle playback, uint32_t* fadeMs)
{
    return readBack(std::nanf(""), [&](Simulation& s) { return s.playbackVolume(playback, fadeMs); });
}

int32_t kesasim_playback_layer_volumes(KesaHandle playback, float* volumes, int32_t capacity)
{
    // The result can be larger than capacity: a playback with 4 layer volumes and a capacity of 2
    // copies 2 and gives 4.
    return readBack(-1, [&](Simulation& s) { return s.playbackLayerVolumes(playback, volumes, capacity); });
}

float kesasim_playback_parameter(KesaHandle playback, const char* name)
{
    return readBack(std::nanf(""), [&](Simulation& s) { return s.playbackParameter(playback, name); });
}

float kesasim_parameter_value(KesaHandle parameter)
{
    return readBack(std::nanf(""), [&](Simulation& s) { return s.parameterValue(parameter); });
}

} // extern "C"
