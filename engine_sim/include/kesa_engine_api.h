/* The native engine's C interface: the engine library's 33 functions, the integration library's
 * six, the result codes, playback states, the record layouts and the host API through which the
 * integration library posts reports. Shared by the program's binding and the engine stand-in.
 * Everything here is plain C so that either side may be built by another compiler. */
#ifndef KESA_ENGINE_API_H
#define KESA_ENGINE_API_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define KESA_EXPORT __declspec(dllexport)
#define KESA_IMPORT __declspec(dllimport)
#else
#define KESA_EXPORT __attribute__((visibility("default")))
#define KESA_IMPORT
#endif

#if defined(KESA_BUILDING_ENGINE)
#define KESA_ENGINE_API KESA_EXPORT
#else
#define KESA_ENGINE_API KESA_IMPORT
#endif

#if defined(KESA_BUILDING_INTEGRATION)
#define KESA_INTEGRATION_API KESA_EXPORT
#else
#define KESA_INTEGRATION_API KESA_IMPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An engine object as the program sees it; 0 means no object. */
typedef uintptr_t KesaHandle;

/* Result of every engine-library function; the value is the code. */
typedef enum KesaResult {
    KESA_RESULT_SUCCESS = 0,
    KESA_RESULT_PARAMETER_INVALID = 1,
    KESA_RESULT_OPERATION_FAILED = 2,
    KESA_RESULT_PLATFORM_NOT_INITIALIZED = 3,
    KESA_RESULT_PLATFORM_ALREADY_INITIALIZED = 4,
    KESA_RESULT_AUDIO_DEVICE_NOT_FOUND = 5,
    KESA_RESULT_AUDIO_DEVICE_INIT_FAILED = 6,
    KESA_RESULT_FILESYSTEM_HANDLER_NOT_FOUND = 7,
    KESA_RESULT_ENGINE_NOT_INITIALIZED = 8,
    KESA_RESULT_ENGINE_ALREADY_INITIALIZED = 9
} KesaResult;

/* State code of a playback-state report. */
typedef enum KesaPlaybackStateCode {
    KESA_PLAYBACK_STOPPED = 0,
    KESA_PLAYBACK_STARTING = 1,
    KESA_PLAYBACK_PLAYING = 2,
    KESA_PLAYBACK_STOPPING = 3,
    KESA_PLAYBACK_UNDEFINED = 4
} KesaPlaybackStateCode;

/* ---- Records (natural alignment of a 64-bit target; UUIDs in canonical byte order) ---- */

typedef struct KesaNativeApiPageLocation {
    const char* path;
    uint8_t uuid[16];
} KesaNativeApiPageLocation;

typedef struct KesaNativeApiModelId {
    const char* name;
    const char* path;
    uint8_t uuid[16];
} KesaNativeApiModelId;

typedef struct KesaNativeApiParameterDescriptor {
    const char* name;
    uint64_t handle;
} KesaNativeApiParameterDescriptor;

typedef struct KesaNativeApiPlaybackState {
    uint8_t uuid[16];
    bool selected;
    int32_t state;
    uint64_t playback;
} KesaNativeApiPlaybackState;

typedef struct KesaNativeApiLoadPagesResult {
    uint8_t uuid[16];
    bool loaded;
    bool success;
    const char* error;
} KesaNativeApiLoadPagesResult;

typedef struct KesaNativeApiLoadProjectResult {
    uint8_t uuid[16];
    const char* id;
    const char* path;
    bool loaded;
    bool success;
    const char* error;
} KesaNativeApiLoadProjectResult;

/* ---- Host API: how the integration library reaches the program's native ports ----
 * The program hands a pointer to this table to KesaHostIntegration_InitHostApiDL; the library
 * copies it. The post functions may be called from any thread; texts and integer lists are
 * copied by the host before the call returns. A false result means the message was not taken
 * (for example a closed port); the record then still belongs to the poster. Passing a null
 * pointer detaches the host: once the call returns nothing is posted any more, so a host that
 * goes away (at the end of the process, say) detaches first. */
typedef struct KesaHostApi {
    uint32_t size; /* sizeof(KesaHostApi) as the host knows it */
    void* context;
    bool (*postInteger)(void* context, int64_t port, int64_t value);
    bool (*postIntegerList)(void* context, int64_t port, const int64_t* values, int32_t count);
    bool (*postText)(void* context, int64_t port, const char* utf8);
} KesaHostApi;

/* ---- Engine library ---- */

KESA_ENGINE_API int32_t KesaPlatform_Startup(void);
KESA_ENGINE_API int32_t KesaPlatform_AudioDevice_Init(int32_t channels, int32_t sampleRate, int32_t blockSize);
KESA_ENGINE_API int32_t KesaPlatform_AudioDevice_Start(void);
KESA_ENGINE_API int32_t KesaPlatform_AudioDevice_GetSampleRateAndBlockSize(int32_t* sampleRate, int32_t* blockSize);
KESA_ENGINE_API int32_t KesaPlatform_AudioDevice_Stop(void);
KESA_ENGINE_API int32_t KesaPlatform_AudioDevice_Deinit(void);
KESA_ENGINE_API int32_t KesaPlatform_FilesystemHandler_SetResourcesDirectory(const char* path);

KESA_ENGINE_API int32_t KesaEngine_Startup(int32_t channels, int32_t sampleRate, int32_t blockSize, KesaHandle* engine);
KESA_ENGINE_API int32_t KesaEngine_SetLogLevel(KesaHandle engine, int32_t level);
KESA_ENGINE_API int32_t KesaEngine_Shutdown(KesaHandle* engine);
KESA_ENGINE_API int32_t KesaEngine_GetVersionString(const char** version);

KESA_ENGINE_API int32_t KesaPlaybackStackFactory_Create(KesaHandle engine, bool stackFlag, KesaHandle* stack);
KESA_ENGINE_API int32_t KesaPlaybackStackFactory_Destroy(KesaHandle engine, KesaHandle* stack);

KESA_ENGINE_API int32_t KesaPlaybackStack_GetCallbackRegistryHandle(KesaHandle stack, KesaHandle* registry);
KESA_ENGINE_API int32_t KesaPlaybackStack_GetParametersHandle(KesaHandle stack, KesaHandle* parameters);
KESA_ENGINE_API int32_t KesaPlaybackStack_GetChannelStripHandle(KesaHandle stack, KesaHandle* channelStrip);
KESA_ENGINE_API int32_t KesaPlaybackStack_LoadProject(KesaHandle stack, const char* projectPath);
KESA_ENGINE_API int32_t KesaPlaybackStack_RemoveProjectById(KesaHandle stack, const char* projectId);
KESA_ENGINE_API int32_t KesaPlaybackStack_LoadPages(KesaHandle stack, const KesaNativeApiPageLocation* locations, int32_t count);
KESA_ENGINE_API int32_t KesaPlaybackStack_RemovePages(KesaHandle stack, const uint8_t* uuids, int32_t count);
KESA_ENGINE_API int32_t KesaPlaybackStack_GetLoadedPagesByProject(KesaHandle stack, const uint8_t* projectUuid,
                                                                  const KesaNativeApiModelId** models, int32_t* count);
KESA_ENGINE_API int32_t KesaPlaybackStack_CreatePlayback(KesaHandle stack, const uint8_t* pageUuid, bool flag,
                                                         KesaHandle* playback);
KESA_ENGINE_API int32_t KesaPlaybackStack_DestroyPlayback(KesaHandle stack, KesaHandle* playback);
KESA_ENGINE_API int32_t KesaPlaybackStack_SelectPageInstant(KesaHandle stack, KesaHandle playback, uint32_t fadeMs,
                                                            const float* layerVolumes, int32_t count);
KESA_ENGINE_API int32_t KesaPlaybackStack_SelectPageAdaptive(KesaHandle stack, KesaHandle playback, bool adaptive,
                                                             const float* layerVolumes, int32_t count);
KESA_ENGINE_API int32_t KesaPlaybackStack_UnSelectPageInstant(KesaHandle stack, KesaHandle playback, uint32_t fadeMs,
                                                              const float* layerVolumes, int32_t count);
KESA_ENGINE_API int32_t KesaPlaybackStack_UnSelectPageAdaptive(KesaHandle stack, KesaHandle playback, bool adaptive,
                                                               const float* layerVolumes, int32_t count);
KESA_ENGINE_API int32_t KesaPlaybackStack_TriggerPlayback(KesaHandle stack, KesaHandle playback);
KESA_ENGINE_API int32_t KesaPlaybackStack_SetVolume(KesaHandle stack, float volume, uint32_t fadeMs);

KESA_ENGINE_API int32_t KesaChannelStrip_SetVolume(KesaHandle channelStrip, KesaHandle playback, float volume,
                                                   uint32_t fadeMs);
KESA_ENGINE_API int32_t KesaChannelStrip_SetLayerVolume(KesaHandle channelStrip, KesaHandle playback,
                                                        uint32_t layerIndex, float volume, uint32_t fadeMs);

KESA_ENGINE_API int32_t KesaParameters_GetParameters(KesaHandle parameters, KesaHandle playback,
                                                     const KesaNativeApiParameterDescriptor** descriptors,
                                                     int32_t* count);
KESA_ENGINE_API int32_t KesaParameter_SetValue(KesaHandle parameter, float value);

/* ---- Integration library ---- */

KESA_INTEGRATION_API bool KesaHostIntegration_InitHostApiDL(void* hostApi);
KESA_INTEGRATION_API void KesaHostIntegration_RegisterReportingCallbacks(uint64_t callbackRegistry,
                                                                         int64_t loadProjectPort,
                                                                         int64_t loadPagesPort,
                                                                         int64_t playbackStatePort);
KESA_INTEGRATION_API void KesaHostIntegration_ReleasePlaybackState(uint64_t record);
KESA_INTEGRATION_API void KesaHostIntegration_ReleaseLoadPagesResult(uint64_t firstItem);
KESA_INTEGRATION_API void KesaHostIntegration_ReleaseLoadProjectResult(uint64_t record);
KESA_INTEGRATION_API void KesaHostIntegration_SetTraceOutputCallback(int64_t tracePort);

/* The integration plugin's platform channel: answers the methods "loadPlatformIntegration" and
 * "initPlatformIntegration" with 0; any other method, or a refusal, with a non-zero code. */
KESA_INTEGRATION_API int32_t KesaHostIntegration_InvokePlatformMethod(const char* method);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The layouts the program reads and writes byte by byte; only 64-bit targets are supported. */
#if defined(__cplusplus)
#define KESA_STATIC_ASSERT static_assert
#else
#define KESA_STATIC_ASSERT _Static_assert
#endif
KESA_STATIC_ASSERT(sizeof(void*) == 8, "the engine interface is defined for 64-bit targets");
KESA_STATIC_ASSERT(sizeof(bool) == 1, "a boolean is one byte");
KESA_STATIC_ASSERT(sizeof(KesaHandle) == 8, "handles are pointer-sized");
KESA_STATIC_ASSERT(sizeof(KesaNativeApiPageLocation) == 24, "page location is 24 bytes");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiPageLocation, path) == 0, "page location path");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiPageLocation, uuid) == 8, "page location uuid");
KESA_STATIC_ASSERT(sizeof(KesaNativeApiModelId) == 32, "model id is 32 bytes");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiModelId, name) == 0, "model id name");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiModelId, path) == 8, "model id path");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiModelId, uuid) == 16, "model id uuid");
KESA_STATIC_ASSERT(sizeof(KesaNativeApiParameterDescriptor) == 16, "parameter descriptor is 16 bytes");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiParameterDescriptor, name) == 0, "descriptor name");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiParameterDescriptor, handle) == 8, "descriptor handle");
KESA_STATIC_ASSERT(sizeof(KesaNativeApiPlaybackState) == 32, "playback state is 32 bytes");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiPlaybackState, uuid) == 0, "playback state uuid");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiPlaybackState, selected) == 16, "playback state selected");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiPlaybackState, state) == 20, "playback state code");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiPlaybackState, playback) == 24, "playback state handle");
KESA_STATIC_ASSERT(sizeof(KesaNativeApiLoadPagesResult) == 32, "load pages item is 32 bytes");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadPagesResult, uuid) == 0, "load pages uuid");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadPagesResult, loaded) == 16, "load pages loaded");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadPagesResult, success) == 17, "load pages success");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadPagesResult, error) == 24, "load pages error");
KESA_STATIC_ASSERT(sizeof(KesaNativeApiLoadProjectResult) == 48, "load project result is 48 bytes");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadProjectResult, uuid) == 0, "load project uuid");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadProjectResult, id) == 16, "load project id");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadProjectResult, path) == 24, "load project path");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadProjectResult, loaded) == 32, "load project loaded");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadProjectResult, success) == 33, "load project success");
KESA_STATIC_ASSERT(offsetof(KesaNativeApiLoadProjectResult, error) == 40, "load project error");
#undef KESA_STATIC_ASSERT

#endif /* KESA_ENGINE_API_H */
