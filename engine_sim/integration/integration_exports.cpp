// The integration library: hands the engine's reports to the program's ports. The engine state is
// in the engine library; everything here forwards to it and never lets an exception out.
#include "kesa_engine_api.h"
#include "kesa_sim_bridge.h"

extern "C" {

bool KesaHostIntegration_InitHostApiDL(void* hostApi)
{
    return kesasim_bridge_init_host_api(hostApi);
}

void KesaHostIntegration_RegisterReportingCallbacks(uint64_t callbackRegistry, int64_t loadProjectPort,
                                                    int64_t loadPagesPort, int64_t playbackStatePort)
{
    kesasim_bridge_register_reporting(callbackRegistry, loadProjectPort, loadPagesPort, playbackStatePort);
}

void KesaHostIntegration_ReleasePlaybackState(uint64_t record)
{
    kesasim_bridge_release(0, record);
}

void KesaHostIntegration_ReleaseLoadPagesResult(uint64_t firstItem)
{
    kesasim_bridge_release(1, firstItem);
}

void KesaHostIntegration_ReleaseLoadProjectResult(uint64_t record)
{
    kesasim_bridge_release(2, record);
}

void KesaHostIntegration_SetTraceOutputCallback(int64_t tracePort)
{
    kesasim_bridge_set_trace_port(tracePort);
}

int32_t KesaHostIntegration_InvokePlatformMethod(const char* method)
{
    return kesasim_bridge_platform_method(method);
}

} // extern "C"
