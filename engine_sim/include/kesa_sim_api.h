/* Test-only exports of the engine stand-in. The program never calls these; tests resolve them from
 * the same engine library the binding opened, so they see the one shared engine state. */
#ifndef KESA_SIM_API_H
#define KESA_SIM_API_H

#include "kesa_engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Back to a freshly loaded library: no platform, device, engine, stacks, host API, forced codes or
 * call counts, real-time clock. Handles keep counting (never reused in a process) and records still
 * held by the host stay outstanding until released. */
KESA_ENGINE_API void kesasim_reset(void);

/* With the manual clock the engine thread stands still; kesasim_advance moves the engine's time by
 * whole blocks on the calling thread (a remainder is kept for the next call) and then posts every
 * pending report. kesasim_advance(0) only posts what is pending. */
KESA_ENGINE_API void kesasim_set_manual_clock(bool manual);
KESA_ENGINE_API void kesasim_advance(uint32_t milliseconds);

/* The next call of the named function returns the code and does nothing else. For
 * KesaHostIntegration_InvokePlatformMethod the code is the channel's answer. */
KESA_ENGINE_API void kesasim_force_result(const char* function, int32_t code);
/* How many times the named function was called since the last reset. */
KESA_ENGINE_API int32_t kesasim_call_count(const char* function);

/* The format the audio device reports after init; 0 keeps what was requested. */
KESA_ENGINE_API void kesasim_set_device_format(int32_t sampleRate, int32_t blockSize);
/* The running engine's format; false when no engine is started. */
KESA_ENGINE_API bool kesasim_engine_format(int32_t* channels, int32_t* sampleRate, int32_t* blockSize);
KESA_ENGINE_API int32_t kesasim_engine_log_level(void);
/* Copies the resources directory (UTF-8, zero-terminated) and gives its length; -1 when unset. */
KESA_ENGINE_API int32_t kesasim_resources_directory(char* buffer, int32_t capacity);

/* Reports handed to the host and not yet released (a page-report block counts once). */
KESA_ENGINE_API int32_t kesasim_unreleased_record_count(void);

/* Read-back of stacks; NaN or -1 for an unknown handle. */
KESA_ENGINE_API int32_t kesasim_stack_flag(KesaHandle stack);
KESA_ENGINE_API float kesasim_stack_volume(KesaHandle stack, uint32_t* fadeMs);

/* Read-back of playbacks; -1 or NaN for an unknown handle. */
KESA_ENGINE_API int32_t kesasim_playback_state(KesaHandle playback);
KESA_ENGINE_API int32_t kesasim_playback_selected(KesaHandle playback);
/* Fade time of the last select or un-select; -1 for an unknown handle. */
KESA_ENGINE_API int64_t kesasim_playback_fade(KesaHandle playback);
/* Adaptive flag of the last adaptive select (0 or 1); -1 unknown or never selected adaptively. */
KESA_ENGINE_API int32_t kesasim_playback_adaptive(KesaHandle playback);
KESA_ENGINE_API float kesasim_playback_volume(KesaHandle playback, uint32_t* fadeMs);
/* Copies up to capacity layer volumes and gives how many the playback holds. */
KESA_ENGINE_API int32_t kesasim_playback_layer_volumes(KesaHandle playback, float* volumes, int32_t capacity);
/* The value of the playback's parameter of that name; NaN when there is none. */
KESA_ENGINE_API float kesasim_playback_parameter(KesaHandle playback, const char* name);
KESA_ENGINE_API float kesasim_parameter_value(KesaHandle parameter);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KESA_SIM_API_H */
