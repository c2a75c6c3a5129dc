/*
 * Declares the state and the call surface of a simulated audio engine. Stacks and playbacks sit in
 * separate maps and refer to each other by handle, and time is one frame counter against which
 * fades and ends are measured. Calls return integer result codes, while reports wait in a pending
 * list, tagged with their stack's handle, on the way to the host's ports. Payloads for the host
 * are owned by records that are looked up by address. The test controls force results, move the
 * clock by hand and read the state back.
 */
#pragma once

#include "kesa_engine_api.h"
#include "project_file.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace kesasim {

// A value that moves linearly to its target over a fade.
struct Ramp {
    float from = 1.0f;
    float to = 1.0f;
    std::uint64_t startFrame = 0;
    std::uint64_t frames = 0;
    // Kept beside the frame count because frames cannot always be turned back into the requested
    // time: at 44100 Hz, 1 ms is 44.1 frames, which has no exact whole number.
    std::uint32_t fadeMs = 0;

    // Reading does not move the ramp on; the caller passes the frame position. From 1.0 to 0.0
    // with startFrame 1000 and frames 480, position 1240 is halfway and gives 0.5.
    float at(std::uint64_t now) const;
    // The ramp knows no sample rate, so the caller passes the fade both in frames and in
    // milliseconds. The position must come from the same frame counter that is later passed to
    // at().
    void set(float target, std::uint64_t now, std::uint64_t fadeFrames, std::uint32_t fade);
};

struct Parameter {
    std::string name;
    KesaHandle handle = 0;
    float value = 0.0f;
};

struct Playback {
    KesaHandle handle = 0;
    KesaHandle stack = 0;
    // Held by value rather than as a pointer into Stack::pages, so erasing the page there leaves
    // this object in place.
    PageInfo page;
    // The page's path ("<project id>.<page name>"), as the trace names the playback.
    std::string pagePath;
    std::int32_t state = KESA_PLAYBACK_UNDEFINED;
    bool selected = false;
    // End of the fade of a starting or stopping playback.
    std::uint64_t transitionEnd = 0;
    // Triggered playbacks and pages that do not loop end by themselves here.
    bool ends = false;
    std::uint64_t playEnd = 0;
    // The wide signed type holds any 32-bit fade time and still leaves -1 free to mean that there
    // is no value.
    std::int64_t lastFade = -1;
    // An integer rather than a bool, so that -1 can stand apart from false and true.
    std::int32_t adaptive = -1;
    Ramp volume;
    // Plain values rather than ramps: a layer has one volume here and no fade in progress.
    std::vector<float> layerVolumes;
    std::vector<Parameter> parameters;
    std::vector<KesaNativeApiParameterDescriptor> descriptors;
};

struct LoadedPage {
    PageInfo info;
    // The project that brought the page in; empty for a page loaded on its own.
    std::string projectId;
    // "<id of the file's project>.<page name>", also for a page loaded on its own.
    std::string path;
};

struct LoadedProject {
    ProjectInfo info;
    std::string path;
    // Storage behind the model-id array handed out by GetLoadedPagesByProject, which rebuilds the
    // array from the pages still loaded at each call.
    std::vector<std::string> names;
    std::vector<std::string> paths;
    // The array is rebuilt at each call, so a pointer handed out earlier for the same project must
    // not be used after the next call.
    std::vector<KesaNativeApiModelId> models;
};

struct Stack {
    KesaHandle handle = 0;
    // These handles stand in for the stack in other calls: registerReporting takes a registry,
    // getParameters takes a parameters handle, and the playback and layer volume calls take a
    // strip.
    KesaHandle registry = 0;
    KesaHandle parameters = 0;
    KesaHandle channelStrip = 0;
    bool flag = false;
    Ramp volume;
    std::map<Uuid, LoadedPage> pages;
    // The map owns the projects. Erasing an entry also frees the arrays behind its model ids,
    // which ends the pointers given out for it.
    std::map<std::string, std::unique_ptr<LoadedProject>> projects;
    std::int64_t projectPort = 0;
    std::int64_t pagesPort = 0;
    std::int64_t statePort = 0;
};

struct ProjectReport {
    Uuid uuid{};
    std::string id;
    std::string path;
    bool loaded = false;
    bool success = false;
    std::string error;
};

// One page report is a vector of these, so pages loaded together can have different outcomes, each
// with its own error text.
struct PageReportItem {
    Uuid uuid{};
    bool loaded = false;
    bool success = false;
    std::string error;
};

// Holds copied values and a handle, not a pointer to the playback, so a waiting report keeps its
// state when the playback changes or is destroyed.
struct StateReport {
    Uuid uuid{};
    bool selected = false;
    std::int32_t state = KESA_PLAYBACK_UNDEFINED;
    KesaHandle playback = 0;
};

struct TraceReport {
    std::string text;
};

using Report = std::variant<ProjectReport, std::vector<PageReportItem>, StateReport, TraceReport>;

enum class RecordKind { playbackState, loadPages, loadProject };

// The engine stand-in: one process-wide state behind the C functions of both libraries. Calls
// change the state at once; the engine thread moves time on by blocks and posts the reports.
class Simulation {
public:
    static Simulation& instance();

    Simulation();
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Counts the call and gives a forced result code if one is waiting for the function.
    std::optional<std::int32_t> enter(const char* function);

    std::int32_t platformStartup();
    std::int32_t audioDeviceInit(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize);
    std::int32_t audioDeviceStart();
    std::int32_t audioDeviceGetFormat(std::int32_t* sampleRate, std::int32_t* blockSize);
    std::int32_t audioDeviceStop();
    std::int32_t audioDeviceDeinit();
    std::int32_t setResourcesDirectory(const char* path);

    std::int32_t engineStartup(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize,
                               KesaHandle* engine);
    std::int32_t engineSetLogLevel(KesaHandle engine, std::int32_t level);
    std::int32_t engineShutdown(KesaHandle* engine);
    std::int32_t engineVersion(const char** version);

    std::int32_t createStack(KesaHandle engine, bool flag, KesaHandle* stack);
    std::int32_t destroyStack(KesaHandle engine, KesaHandle* stack);
    std::int32_t stackHandle(KesaHandle stack, int which, KesaHandle* out);
    std::int32_t loadProject(KesaHandle stack, const char* path);
    std::int32_t removeProject(KesaHandle stack, const char* id);
    std::int32_t loadPages(KesaHandle stack, const KesaNativeApiPageLocation* locations, std::int32_t count);
    std::int32_t removePages(KesaHandle stack, const std::uint8_t* uuids, std::int32_t count);
    std::int32_t loadedPagesByProject(KesaHandle stack, const std::uint8_t* projectUuid,
                                      const KesaNativeApiModelId** models, std::int32_t* count);
    std::int32_t createPlayback(KesaHandle stack, const std::uint8_t* pageUuid, KesaHandle* playback);
    std::int32_t destroyPlayback(KesaHandle stack, KesaHandle* playback);
    // An absent fade differs from a fade of 0 ms, hence the optional; the same holds for unselect.
    std::int32_t select(KesaHandle stack, KesaHandle playback, std::optional<std::uint32_t> fadeMs, bool adaptive,
                        const float* layerVolumes, std::int32_t count);
    std::int32_t unselect(KesaHandle stack, KesaHandle playback, std::optional<std::uint32_t> fadeMs,
                          const float* layerVolumes, std::int32_t count);
    std::int32_t trigger(KesaHandle stack, KesaHandle playback);
    std::int32_t setStackVolume(KesaHandle stack, float volume, std::uint32_t fadeMs);
    std::int32_t setPlaybackVolume(KesaHandle strip, KesaHandle playback, float volume, std::uint32_t fadeMs);
    std::int32_t setLayerVolume(KesaHandle strip, KesaHandle playback, std::uint32_t layer, float volume,
                                std::uint32_t fadeMs);
    std::int32_t getParameters(KesaHandle parameters, KesaHandle playback,
                               const KesaNativeApiParameterDescriptor** descriptors, std::int32_t* count);
    std::int32_t setParameter(KesaHandle parameter, float value);

    // Integration library.
    bool initHostApi(const KesaHostApi* api);
    void registerReporting(std::uint64_t registry, std::int64_t projectPort, std::int64_t pagesPort,
                           std::int64_t statePort);
    void release(RecordKind kind, std::uint64_t address);
    void setTracePort(std::int64_t port);
    std::int32_t platformMethod(const char* method);

    // Test controls.
    void reset();
    void setManualClock(bool manual);
    void advance(std::uint32_t milliseconds);
    void forceResult(const char* function, std::int32_t code);
    std::int32_t callCount(const char* function);
    void setDeviceFormat(std::int32_t sampleRate, std::int32_t blockSize);
    bool engineFormat(std::int32_t* channels, std::int32_t* sampleRate, std::int32_t* blockSize);
    std::int32_t engineLogLevel();
    std::int32_t resourcesDirectory(char* buffer, std::int32_t capacity);
    std::int32_t unreleasedRecords();
    std::int32_t stackFlag(KesaHandle stack);
    float stackVolume(KesaHandle stack, std::uint32_t* fadeMs);
    std::int32_t playbackState(KesaHandle playback);
    std::int32_t playbackSelected(KesaHandle playback);
    std::int64_t playbackFade(KesaHandle playback);
    std::int32_t playbackAdaptive(KesaHandle playback);
    float playbackVolume(KesaHandle playback, std::uint32_t* fadeMs);
    std::int32_t playbackLayerVolumes(KesaHandle playback, float* volumes, std::int32_t capacity);
    float playbackParameter(KesaHandle playback, const char* name);
    float parameterValue(KesaHandle parameter);

private:
    struct Record {
        RecordKind kind;
        // Short strings may store their characters inside the string object, so a character
        // pointer into an element stays good only while this vector does not grow.
        std::vector<std::string> texts;
        std::unique_ptr<KesaNativeApiPlaybackState> state;
        std::vector<KesaNativeApiLoadPagesResult> pages;
        std::unique_ptr<KesaNativeApiLoadProjectResult> project;
    };
    // Carries the stack's handle instead of a pointer, because the stack can be destroyed while
    // the report waits.
    struct PendingReport {
        KesaHandle stack = 0;
        Report report;
    };

    void run();
    void stepBlock();
    void flush();
    void post(const KesaHostApi& api, std::int64_t port, Report report);
    void queue(KesaHandle stack, Report report);
    void trace(int level, const std::string& text);
    void resetState();

    KesaHandle nextHandle();
    Stack* findStack(KesaHandle handle);
    Playback* findPlayback(KesaHandle stack, KesaHandle playback);
    // The result depends on the current sample rate: 500 ms is 24000 frames at 48000 Hz but 22050
    // at 44100 Hz.
    std::uint64_t framesFor(std::uint32_t milliseconds) const;
    std::string resolvePath(const std::string& path) const;
    void setState(Playback& playback, std::int32_t state, bool selected);
    void tracePlayback(const Playback& playback, const char* what);
    void traceDestroyed(const Playback& playback);
    void removePage(Stack& stack, const Uuid& uuid);
    void destroyStackObjects(Stack& stack);

    // These mutexes are not recursive: code that holds one must not call a method that locks the
    // same one again.
    std::mutex m_mutex;
    std::mutex m_postMutex;
    std::mutex m_recordsMutex;
    std::condition_variable m_wake;
    // Must be joined before destruction, since destroying a joinable std::thread ends the process.
    std::thread m_thread;
    bool m_quit = false;
    bool m_manualClock = false;

    // Never reset: handles are unique for the life of the process.
    KesaHandle m_lastHandle = 0x1000;

    // Keyed by std::string, so function names are matched by their text and not by the address of
    // the literal passed in.
    std::map<std::string, std::int32_t> m_forced;
    std::map<std::string, std::int32_t> m_calls;

    bool m_platformStarted = false;
    bool m_deviceInitialised = false;
    bool m_deviceRunning = false;
    std::int32_t m_deviceSampleRate = 0;
    std::int32_t m_deviceBlockSize = 0;
    std::int32_t m_forcedDeviceSampleRate = 0;
    std::int32_t m_forcedDeviceBlockSize = 0;
    // Empty until a directory is set, which keeps "not set" apart from an empty path.
    std::optional<std::string> m_resourcesDirectory;

    KesaHandle m_engine = 0;
    std::int32_t m_channels = 0;
    // With these defaults a block lasts 1024 / 48000 s, about 21.3 ms, which is the grain at which
    // block steps move time.
    std::int32_t m_sampleRate = 48000;
    std::int32_t m_blockSize = 1024;
    std::int32_t m_logLevel = 0;
    // Ramp starts, transitionEnd and playEnd are positions on this counter. Setting it back while
    // playbacks or ramps remain would push their ends far into the future.
    std::uint64_t m_now = 0;
    // Small advances need their fractions carried over: at 44100 Hz, ten advances of 1 ms are 441
    // frames, but dropping the 0.1 each time would give only 440.
    std::uint64_t m_manualRemainderMicroFrames = 0;

    // A std::map keeps its elements in place, so a Stack or Playback pointer survives inserts and
    // the erasing of other entries, and ends only with its own entry.
    std::map<KesaHandle, Stack> m_stacks;
    std::map<KesaHandle, Playback> m_playbacks;
    std::map<KesaHandle, KesaHandle> m_parameterOwners;

    std::optional<KesaHostApi> m_host;
    std::int64_t m_tracePort = 0;
    std::vector<PendingReport> m_pending;

    // Owns the records; erasing an entry frees the record together with its texts and result
    // structures.
    std::map<std::uint64_t, std::unique_ptr<Record>> m_records;
};

} // namespace kesasim
