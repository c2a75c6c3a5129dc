/* What the integration library calls in the engine library: both libraries share one engine
 * state, and the integration library only forwards. Not part of the program's interface. */
#ifndef KESA_SIM_BRIDGE_H
#define KESA_SIM_BRIDGE_H

#include "kesa_engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

KESA_ENGINE_API bool kesasim_bridge_init_host_api(void* hostApi);
KESA_ENGINE_API void kesasim_bridge_register_reporting(uint64_t registry, int64_t loadProjectPort,
                                                       int64_t loadPagesPort, int64_t playbackStatePort);
/* kind: 0 playback state, 1 load-pages block, 2 load-project result */
KESA_ENGINE_API void kesasim_bridge_release(int32_t kind, uint64_t address);
KESA_ENGINE_API void kesasim_bridge_set_trace_port(int64_t port);
KESA_ENGINE_API int32_t kesasim_bridge_platform_method(const char* method);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KESA_SIM_BRIDGE_H */
