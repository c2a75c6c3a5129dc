/*
 * Holds the one engine state behind the C functions and moves its playbacks through time. Calls
 * change stacks and playbacks under m_mutex and put reports into m_pending; the engine thread, or
 * advance with a manual clock, steps the frame counter block by block, and flush then hands the
 * reports to the host's ports. Records posted by address stay in m_records until the host releases
 * them. Where both locks are needed, m_postMutex is taken before m_mutex. Platform startup has to
 * come before device and engine, and the engine before stacks and playbacks.
 */
#include "simulation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace kesasim {

namespace {

// How long an adaptive transition takes; the engine chooses it, not the caller.
constexpr std::uint32_t kAdaptiveTransitionMs = 1000;
constexpr const char* kVersion = "KesaSim 1.0.0";

enum StackHandleKind { registryHandle = 0, parametersHandle = 1, channelStripHandle = 2 };

// Values above 1 are allowed. NaN and infinity are refused, since a Ramp starts its next fade from
// the level it has and would carry them on.
bool validVolume(float volume) { return std::isfinite(volume) && volume >= 0.0f; }

// A stopping playback does not count as active, so selecting or triggering it during its fade-out
// starts it again.
bool activeState(std::int32_t state) { return state == KESA_PLAYBACK_STARTING || state == KESA_PLAYBACK_PLAYING; }

// Started and not yet stopped: also while fading out.
bool soundingState(std::int32_t state)
{
    return activeState(state) || state == KESA_PLAYBACK_STOPPING;
}

} // namespace

// Linear between from and to, and exactly to once the fade is over. A ramp from 0 to 1 over 48000
// frames that began at frame 1000 gives 0.25 at frame 13000. A ramp of 0 frames returns at once
// and never reaches the division.
float Ramp::at(std::uint64_t now) const
{
    if (frames == 0 || now >= startFrame + frames) {
        return to;
    }
    const double progress = static_cast<double>(now - startFrame) / static_cast<double>(frames);
    return static_cast<float>(from + (to - from) * progress);
}

void Ramp::set(float target, std::uint64_t now, std::uint64_t fadeFrames, std::uint32_t fade)
{
    // Has to come first: at() still needs the old target and start, so that the new fade goes on
    // from the level reached. Halfway from 0 to 1, a new target of 0 begins at 0.5.
    from = at(now);
    to = target;
    startFrame = now;
    frames = fadeFrames;
    fadeMs = fade;
}

Simulation& Simulation::instance()
{
    // Built on first use, which the language makes thread-safe, and shared by both libraries
    // through the C functions. The engine thread starts with it and is joined by the destructor.
    static Simulation simulation;
    return simulation;
}

Simulation::Simulation()
{
    // Started only once every member is initialised: the thread reads them at once.
    m_thread = std::thread([this] { run(); });
}

Simulation::~Simulation()
{
    {
        // Waits for a post in progress: nothing may reach a host after this.
        std::lock_guard postLock(m_postMutex);
        // The same order as in flush; taking the two locks the other way round could deadlock with
        // a flush under way.
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the thread cannot miss it between testing the condition and going
        // to sleep.
        m_quit = true;
        // Nothing may reach a host that is going away with the process.
        m_host.reset();
    }
    m_wake.notify_all();
    // Both locks are free by now. The thread needs m_mutex to wake up and see m_quit, so joining
    // while holding it would never end.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// ---- engine thread ----

void Simulation::run()
{
    // Body of the engine thread: each round waits for one block's time, steps the engine and
    // posts. The deadline moves on by whole blocks instead of being taken from the clock each
    // time, so small delays do not add up.
    auto deadline = std::chrono::steady_clock::now();
    while (true) {
        bool post = false;
        {
            std::unique_lock lock(m_mutex);
            // The length of one block in real time: 1024 frames at 48000 Hz take 21333
            // microseconds. It is worked out anew in each round because engineStartup can change
            // the format, and std::max keeps a rate of 0 out of the division.
            const auto blockDuration = std::chrono::microseconds(
                static_cast<std::int64_t>(m_blockSize) * 1000000 / std::max(m_sampleRate, 1));
            deadline += blockDuration;
            const auto now = std::chrono::steady_clock::now();
            // After a long stall the schedule starts again from now; otherwise the thread would
            // rush through a burst of blocks to catch up.
            if (deadline < now) {
                deadline = now;
            }
            // Waiting releases m_mutex, which lets calls through between blocks. A spurious
            // wake-up goes back to waiting because of the predicate.
            m_wake.wait_until(lock, deadline, [this] { return m_quit; });
            if (m_quit) {
                return;
            }
            // With the manual clock the thread still wakes once per block, but stepping and
            // posting are left to advance.
            if (!m_manualClock) {
                stepBlock();
                post = true;
            }
        }
        // Called after the scope above has released m_mutex, because flush takes m_postMutex
        // first.
        if (post) {
            flush();
        }
    }
}

void Simulation::stepBlock()
{
    // The caller holds m_mutex. Without an engine, time stands still.
    if (m_engine == 0) {
        return;
    }
    // Times are compared at block ends only, so a transition due at frame 1500 with blocks of 1024
    // frames is noticed at frame 2048.
    m_now += static_cast<std::uint64_t>(m_blockSize);
    for (auto& [handle, playback] : m_playbacks) {
        // The order of the three tests lets one block take a playback through several states: a
        // triggered page of length 0 goes to playing and on to stopped in the same step, with a
        // report for each.
        if (playback.state == KESA_PLAYBACK_STARTING && m_now >= playback.transitionEnd) {
            setState(playback, KESA_PLAYBACK_PLAYING, playback.selected);
        }
        if (playback.state == KESA_PLAYBACK_PLAYING && playback.ends && m_now >= playback.playEnd) {
            setState(playback, KESA_PLAYBACK_STOPPED, false);
        }
        if (playback.state == KESA_PLAYBACK_STOPPING && m_now >= playback.transitionEnd) {
            setState(playback, KESA_PLAYBACK_STOPPED, false);
        }
    }
}

void Simulation::flush()
{
    // One poster at a time keeps every port's messages in the order they were made.
    std::lock_guard postLock(m_postMutex);
    std::vector<std::pair<std::int64_t, Report>> posts;
    KesaHostApi host{};
    {
        std::lock_guard lock(m_mutex);
        // Without a host the reports are thrown away, not saved up for one that connects later.
        if (!m_host) {
            m_pending.clear();
            return;
        }
        host = *m_host;
        for (PendingReport& pending : m_pending) {
            // Ports are looked up now and not when the report was made. A stack destroyed
            // meanwhile is not found, the port stays 0 and its reports are dropped; ports
            // registered late still get what was pending before.
            std::int64_t port = 0;
            if (std::holds_alternative<TraceReport>(pending.report)) {
                port = m_tracePort;
            } else if (const Stack* stack = findStack(pending.stack)) {
                if (std::holds_alternative<ProjectReport>(pending.report)) {
                    port = stack->projectPort;
                } else if (std::holds_alternative<StateReport>(pending.report)) {
                    port = stack->statePort;
                } else {
                    port = stack->pagesPort;
                }
            }
            if (port != 0) {
                posts.emplace_back(port, std::move(pending.report));
            }
        }
        m_pending.clear();
    }
    // Works on copies with m_mutex released, so a host function may call engine functions that
    // need only that lock.
    for (auto& [port, report] : posts) {
        post(host, port, std::move(report));
    }
}

void Simulation::post(const KesaHostApi& api, std::int64_t port, Report report)
{
    // A trace goes out as plain text and makes no record, so the host has nothing to release; the
    // pointer is good only until postText returns.
    if (auto* trace = std::get_if<TraceReport>(&report)) {
        if (api.postText != nullptr) {
            api.postText(api.context, port, trace->text.c_str());
        }
        return;
    }
    // The record owns both the native struct and the texts its pointers lead to, so the two are
    // freed together. The host gets the struct's address as an integer and uses that same number
    // to release it.
    auto record = std::make_unique<Record>();
    std::uint64_t address = 0;
    std::int64_t count = 0;
    if (auto* project = std::get_if<ProjectReport>(&report)) {
        record->kind = RecordKind::loadProject;
        record->texts = {project->id, project->path, project->error};
        record->project = std::make_unique<KesaNativeApiLoadProjectResult>();
        auto& native = *record->project;
        std::memcpy(native.uuid, project->uuid.data(), 16);
        native.id = record->texts[0].c_str();
        native.path = record->texts[1].c_str();
        native.loaded = project->loaded;
        native.success = project->success;
        // The error pointer is null on success, so the host can tell the absence of an error from
        // an empty text.
        native.error = project->success ? nullptr : record->texts[2].c_str();
        address = reinterpret_cast<std::uint64_t>(record->project.get());
    } else if (auto* state = std::get_if<StateReport>(&report)) {
        record->kind = RecordKind::playbackState;
        record->state = std::make_unique<KesaNativeApiPlaybackState>();
        auto& native = *record->state;
        std::memset(&native, 0, sizeof native);
        std::memcpy(native.uuid, state->uuid.data(), 16);
        native.selected = state->selected;
        native.state = state->state;
        native.playback = state->playback;
        address = reinterpret_cast<std::uint64_t>(record->state.get());
    } else {
        auto& items = std::get<std::vector<PageReportItem>>(report);
        if (items.empty()) {
            return;
        }
        record->kind = RecordKind::loadPages;
        // The reserve is needed: a growing vector would move its strings, and the c_str() of a
        // short text, which lies inside the string object, would then dangle.
        record->texts.reserve(items.size());
        record->pages.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            record->texts.push_back(items[i].error);
            auto& native = record->pages[i];
            std::memcpy(native.uuid, items[i].uuid.data(), 16);
            native.loaded = items[i].loaded;
            native.success = items[i].success;
            native.error = items[i].success ? nullptr : record->texts[i].c_str();
        }
        // The address of the first item stands for the whole block, so the count is sent along
        // with it and one release frees all items.
        address = reinterpret_cast<std::uint64_t>(record->pages.data());
        count = static_cast<std::int64_t>(items.size());
    }
    const RecordKind kind = record->kind;
    {
        std::lock_guard lock(m_recordsMutex);
        // Entered before posting, because the host may release the record from another thread
        // before the post call has even returned.
        m_records[address] = std::move(record);
    }
    bool taken = false;
    if (kind == RecordKind::loadPages) {
        const std::int64_t values[2] = {static_cast<std::int64_t>(address), count};
        taken = api.postIntegerList != nullptr && api.postIntegerList(api.context, port, values, 2);
    } else {
        taken = api.postInteger != nullptr && api.postInteger(api.context, port, static_cast<std::int64_t>(address));
    }
    // The host never saw a refused message and cannot release it, so the record is dropped here
    // and does not count as outstanding.
    if (!taken) {
        std::lock_guard lock(m_recordsMutex);
        m_records.erase(address);
    }
}

// The caller holds m_mutex, which guards m_pending. Traces pass 0 as the stack, since their port
// does not depend on one.
void Simulation::queue(KesaHandle stack, Report report) { m_pending.push_back({stack, std::move(report)}); }

void Simulation::trace(int level, const std::string& text)
{
    // Texts below the set level are dropped. At level 4 the level 3 lines about playbacks
    // disappear while a project that failed to load still shows; level 5 hides both. The text sent
    // is the level, a fixed separator and the message.
    if (level >= m_logLevel) {
        queue(0, TraceReport{std::to_string(level) + "\xC2\xA7\xC2\xA7\xC2\xA7\xC2\xA7" + text});
    }
}

// ---- helpers ----

std::optional<std::int32_t> Simulation::enter(const char* function)
{
    std::lock_guard lock(m_mutex);
    const std::string name(function);
    // Counted before the forced code is looked up, so a forced call counts as well.
    ++m_calls[name];
    const auto forced = m_forced.find(name);
    if (forced == m_forced.end()) {
        return std::nullopt;
    }
    const std::int32_t code = forced->second;
    // A forced code serves once; the call after it runs normally again.
    m_forced.erase(forced);
    return code;
}

// One counter serves the engine, stacks with their parts, playbacks and parameters, so no two of
// them share a number and a handle of the wrong kind is not found.
KesaHandle Simulation::nextHandle() { return ++m_lastHandle; }

Stack* Simulation::findStack(KesaHandle handle)
{
    const auto it = m_stacks.find(handle);
    return it == m_stacks.end() ? nullptr : &it->second;
}

Playback* Simulation::findPlayback(KesaHandle stack, KesaHandle playback)
{
    // A playback of a different stack counts as not found, so nobody can act on it through the
    // wrong stack.
    const auto it = m_playbacks.find(playback);
    if (it == m_playbacks.end() || it->second.stack != stack) {
        return nullptr;
    }
    return &it->second;
}

std::uint64_t Simulation::framesFor(std::uint32_t milliseconds) const
{
    // Widened to 64 bits before multiplying, so long times do not overflow. A fraction of a frame
    // is cut off: 10 ms at 44100 Hz are 441 frames, 1 ms is 44.
    return static_cast<std::uint64_t>(milliseconds) * static_cast<std::uint64_t>(m_sampleRate) / 1000;
}

std::string Simulation::resolvePath(const std::string& path) const
{
    // Narrow paths are UTF-8 on the platforms the stand-in is built for.
    const std::filesystem::path given(path);
    // An absolute path stays as it is, and so does a relative one while no directory is set. With
    // "/data" set, "music/a.json" becomes "/data/music/a.json".
    if (given.is_absolute() || !m_resourcesDirectory) {
        return path;
    }
    return (std::filesystem::path(*m_resourcesDirectory) / given).string();
}

void Simulation::setState(Playback& playback, std::int32_t state, bool selected)
{
    // Only the two ends of a playback's sounding are traced: fades and reports stay out of the log.
    const bool sounding = soundingState(playback.state);
    // Has to run before the fields change, as it compares the old state with the new one. From
    // stopped to starting reads "started"; from stopping to starting reads "started again", since
    // the sound had not ended yet.
    if (state == KESA_PLAYBACK_STARTING && !activeState(playback.state)) {
        tracePlayback(playback, sounding ? "started again" : "started");
    } else if (state == KESA_PLAYBACK_STOPPED && sounding) {
        tracePlayback(playback, "stopped");
    }
    playback.state = state;
    playback.selected = selected;
    // Queued even when nothing changed, which unselect relies on to answer for a playback that is
    // already stopped.
    queue(playback.stack, StateReport{playback.page.uuid, selected, state, playback.handle});
}

void Simulation::tracePlayback(const Playback& playback, const char* what)
{
    trace(3,
        "Playback " + std::to_string(playback.handle) + " of page '" + playback.pagePath + "' on stack "
            + std::to_string(playback.stack) + " " + what);
}

void Simulation::traceDestroyed(const Playback& playback)
{
    // Destroying a playback that still sounds silences it without a state report.
    if (soundingState(playback.state)) {
        tracePlayback(playback, "stopped (destroyed)");
    }
}

// Takes the page out of the stack and stops its playbacks at once, without a fade. The playbacks
// keep their handles, but select and trigger fail for them until the page is loaded again. uuid
// must not refer into the erased entry, as it is read again afterwards.
void Simulation::removePage(Stack& stack, const Uuid& uuid)
{
    stack.pages.erase(uuid);
    for (auto& [handle, playback] : m_playbacks) {
        if (playback.stack == stack.handle && playback.page.uuid == uuid && playback.state != KESA_PLAYBACK_STOPPED) {
            setState(playback, KESA_PLAYBACK_STOPPED, false);
        }
    }
}

// Removes the stack's playbacks together with their parameters. The stack itself stays, and the
// caller, which holds m_mutex, erases it afterwards.
void Simulation::destroyStackObjects(Stack& stack)
{
    for (auto it = m_playbacks.begin(); it != m_playbacks.end();) {
        if (it->second.stack == stack.handle) {
            traceDestroyed(it->second);
            for (const Parameter& parameter : it->second.parameters) {
                // The owner entries have to go with the playback: setParameter and parameterValue
                // look the playback up with at(), which throws if it is gone.
                m_parameterOwners.erase(parameter.handle);
            }
            // erase gives the next valid position; stepping on from the erased one would be
            // undefined.
            it = m_playbacks.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- platform and audio device ----

std::int32_t Simulation::platformStartup()
{
    std::lock_guard lock(m_mutex);
    // Only a reset clears this flag, so a second startup is refused until then.
    if (m_platformStarted) {
        return KESA_RESULT_PLATFORM_ALREADY_INITIALIZED;
    }
    m_platformStarted = true;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::audioDeviceInit(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize)
{
    std::lock_guard lock(m_mutex);
    if (!m_platformStarted) {
        return KESA_RESULT_PLATFORM_NOT_INITIALIZED;
    }
    if (m_deviceInitialised) {
        return KESA_RESULT_OPERATION_FAILED;
    }
    if (channels <= 0 || sampleRate <= 0 || blockSize <= 0) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    m_deviceInitialised = true;
    // A format forced by a test wins over the request, each value by itself: forcing only 44100 Hz
    // keeps the requested block size.
    m_deviceSampleRate = m_forcedDeviceSampleRate > 0 ? m_forcedDeviceSampleRate : sampleRate;
    m_deviceBlockSize = m_forcedDeviceBlockSize > 0 ? m_forcedDeviceBlockSize : blockSize;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::audioDeviceStart()
{
    std::lock_guard lock(m_mutex);
    if (!m_platformStarted) {
        return KESA_RESULT_PLATFORM_NOT_INITIALIZED;
    }
    if (!m_deviceInitialised) {
        return KESA_RESULT_AUDIO_DEVICE_NOT_FOUND;
    }
    // Starting twice is an error and not a silent success; audioDeviceStop treats a device that
    // does not run the same way.
    if (m_deviceRunning) {
        return KESA_RESULT_OPERATION_FAILED;
    }
    m_deviceRunning = true;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::audioDeviceGetFormat(std::int32_t* sampleRate, std::int32_t* blockSize)
{
    // The device's format can differ from the one requested at init. The caller has to pass it on
    // itself, because engineStartup does not look at the device.
    std::lock_guard lock(m_mutex);
    if (!m_platformStarted) {
        return KESA_RESULT_PLATFORM_NOT_INITIALIZED;
    }
    if (!m_deviceInitialised) {
        return KESA_RESULT_AUDIO_DEVICE_NOT_FOUND;
    }
    if (sampleRate == nullptr || blockSize == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    *sampleRate = m_deviceSampleRate;
    *blockSize = m_deviceBlockSize;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::audioDeviceStop()
{
    std::lock_guard lock(m_mutex);
    if (!m_platformStarted) {
        return KESA_RESULT_PLATFORM_NOT_INITIALIZED;
    }
    if (!m_deviceInitialised) {
        return KESA_RESULT_AUDIO_DEVICE_NOT_FOUND;
    }
    if (!m_deviceRunning) {
        return KESA_RESULT_OPERATION_FAILED;
    }
    m_deviceRunning = false;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::audioDeviceDeinit()
{
    std::lock_guard lock(m_mutex);
    if (!m_platformStarted) {
        return KESA_RESULT_PLATFORM_NOT_INITIALIZED;
    }
    if (!m_deviceInitialised) {
        return KESA_RESULT_AUDIO_DEVICE_NOT_FOUND;
    }
    // Also ends a running device, so a stop beforehand is not required.
    m_deviceRunning = false;
    m_deviceInitialised = false;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::setResourcesDirectory(const char* path)
{
    std::lock_guard lock(m_mutex);
    if (!m_platformStarted) {
        // Needs the platform but neither device nor engine. A new directory counts for later loads
        // only; projects already loaded keep their content.
        return KESA_RESULT_FILESYSTEM_HANDLER_NOT_FOUND;
    }
    if (path == nullptr || *path == '\0') {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    m_resourcesDirectory = std::string(path);
    return KESA_RESULT_SUCCESS;
}

// ---- engine ----

std::int32_t Simulation::engineStartup(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize,
                                       KesaHandle* engine)
{
    std::lock_guard lock(m_mutex);
    if (engine == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    if (!m_platformStarted) {
        return KESA_RESULT_PLATFORM_NOT_INITIALIZED;
    }
    // One engine at a time: a second startup is refused until the first engine is shut down.
    if (m_engine != 0) {
        return KESA_RESULT_ENGINE_ALREADY_INITIALIZED;
    }
    if (channels <= 0 || sampleRate <= 0 || blockSize <= 0) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    m_engine = nextHandle();
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_blockSize = blockSize;
    // Time can restart at 0 because engineShutdown leaves no stack or playback behind whose frame
    // numbers belong to an earlier run.
    m_now = 0;
    m_manualRemainderMicroFrames = 0;
    *engine = m_engine;
    trace(3, "Engine started with " + std::to_string(channels) + " channels, " + std::to_string(sampleRate) +
                 " Hz, block size " + std::to_string(blockSize));
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::engineSetLogLevel(KesaHandle engine, std::int32_t level)
{
    std::lock_guard lock(m_mutex);
    if (m_engine == 0) {
        return KESA_RESULT_ENGINE_NOT_INITIALIZED;
    }
    // Levels run from 0 to 5. The level outlives the engine: a shutdown and a new startup keep it.
    if (engine != m_engine || level < 0 || level > 5) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    m_logLevel = level;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::engineShutdown(KesaHandle* engine)
{
    std::lock_guard lock(m_mutex);
    if (engine == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    if (m_engine == 0) {
        return KESA_RESULT_ENGINE_NOT_INITIALIZED;
    }
    // Tested before anything is torn down, so a wrong handle leaves the engine running as it was.
    if (*engine != m_engine) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    // Playbacks go before their stacks, because they are found by the handle kept in the stack.
    for (auto& [handle, stack] : m_stacks) {
        destroyStackObjects(stack);
    }
    // Project, page and state reports of these stacks that are still pending lose their port with
    // this and are dropped by the next flush. Traces go by m_tracePort and still get out.
    m_stacks.clear();
    m_engine = 0;
    *engine = 0;
    trace(3, "Engine shut down");
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::engineVersion(const char** version)
{
    if (version == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    *version = kVersion;
    return KESA_RESULT_SUCCESS;
}

// ---- stacks ----

std::int32_t Simulation::createStack(KesaHandle engine, bool flag, KesaHandle* stack)
{
    std::lock_guard lock(m_mutex);
    if (stack == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    // An engine handle of 0 is answered like a missing engine; any other handle that does not
    // match is an invalid parameter.
    if (m_engine == 0 || engine == 0) {
        return KESA_RESULT_ENGINE_NOT_INITIALIZED;
    }
    if (engine != m_engine) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    // A stack gets four handles. The last three name its parts: the registry for
    // registerReporting, the parameters for getParameters and the channel strip for the volume
    // calls.
    Stack created;
    created.handle = nextHandle();
    created.registry = nextHandle();
    created.parameters = nextHandle();
    created.channelStrip = nextHandle();
    created.flag = flag;
    // Kept aside because created is moved from in the next statement.
    const KesaHandle handle = created.handle;
    m_stacks.emplace(handle, std::move(created));
    *stack = handle;
    trace(3, "Playback stack " + std::to_string(handle) + " created");
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::destroyStack(KesaHandle engine, KesaHandle* stack)
{
    std::lock_guard lock(m_mutex);
    if (stack == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    if (m_engine == 0 || engine == 0) {
        return KESA_RESULT_ENGINE_NOT_INITIALIZED;
    }
    Stack* found = findStack(*stack);
    if (engine != m_engine || found == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    destroyStackObjects(*found);
    m_stacks.erase(*stack);
    // The caller's cell still supplies the handle for the erase and the trace, so it is cleared
    // last.
    trace(3, "Playback stack " + std::to_string(*stack) + " destroyed");
    *stack = 0;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::stackHandle(KesaHandle stack, int which, KesaHandle* out)
{
    std::lock_guard lock(m_mutex);
    const Stack* found = findStack(stack);
    if (found == nullptr || out == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    switch (which) {
    case registryHandle:
        *out = found->registry;
        break;
    case parametersHandle:
        *out = found->parameters;
        break;
    default:
        *out = found->channelStrip;
        break;
    }
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::loadProject(KesaHandle stack, const char* path)
{
    std::lock_guard lock(m_mutex);
    Stack* found = findStack(stack);
    if (found == nullptr || path == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    const std::string requested(path);
    // The file is read and parsed while m_mutex is held, so the engine's clock and other calls
    // wait until it is done.
    ProjectReadResult read = readProjectFile(resolvePath(requested));
    if (!read.project) {
        queue(stack, ProjectReport{{}, {}, requested, true, false, read.error});
        trace(4, read.error);
        return KESA_RESULT_SUCCESS;
    }
    const ProjectInfo& info = *read.project;
    // Loading an id a second time changes nothing: the file's content is not taken over, and the
    // success report carries the UUID of the project already held.
    if (const auto existing = found->projects.find(info.id); existing != found->projects.end()) {
        queue(stack, ProjectReport{existing->second->info.uuid, info.id, requested, true, true, {}});
        return KESA_RESULT_SUCCESS;
    }
    auto project = std::make_unique<LoadedProject>();
    project->info = info;
    project->path = requested;
    std::vector<PageReportItem> items;
    for (const PageInfo& page : info.pages) {
        project->names.push_back(info.id);
        project->paths.push_back(info.id + "." + page.name);
        // A page already in the stack under this UUID is replaced and counts as this project's
        // from now on, which decides what removeProject takes out.
        found->pages[page.uuid] = LoadedPage { page, info.id, info.id + "." + page.name };
        items.push_back(PageReportItem{page.uuid, true, true, {}});
    }
    found->projects.emplace(info.id, std::move(project));
    // Queued ahead of the project report, so the pages are posted before the project's success.
    // For a project without pages the list is empty and post sends nothing for it.
    queue(stack, std::move(items));
    queue(stack, ProjectReport{info.uuid, info.id, requested, true, true, {}});
    trace(3, "Project '" + info.id + "' loaded");
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::removeProject(KesaHandle stack, const char* id)
{
    std::lock_guard lock(m_mutex);
    Stack* found = findStack(stack);
    if (found == nullptr || id == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    const std::string projectId(id);
    const auto it = found->projects.find(projectId);
    if (it == found->projects.end()) {
        queue(stack, ProjectReport{{}, projectId, {}, false, false, "Project '" + projectId + "' is not loaded"});
        return KESA_RESULT_SUCCESS;
    }
    std::vector<PageReportItem> items;
    for (const PageInfo& page : it->second->info.pages) {
        const auto loaded = found->pages.find(page.uuid);
        // Leaves out pages that removePages has already taken and pages that another project has
        // claimed since with the same UUID.
        if (loaded != found->pages.end() && loaded->second.projectId == projectId) {
            removePage(*found, page.uuid);
            items.push_back(PageReportItem{page.uuid, false, true, {}});
        }
    }
    queue(stack, std::move(items));
    // Reads the UUID and the path from the project's entry, so it has to come before the erase.
    queue(stack, ProjectReport{it->second->info.uuid, projectId, it->second->path, false, true, {}});
    found->projects.erase(it);
    trace(3, "Project '" + projectId + "' removed");
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::loadPages(KesaHandle stack, const KesaNativeApiPageLocation* locations, std::int32_t count)
{
    std::lock_guard lock(m_mutex);
    Stack* found = findStack(stack);
    if (found == nullptr || count < 0 || (count > 0 && locations == nullptr)) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    // All paths are checked before the first page is touched, so a refused call changes nothing.
    for (std::int32_t i = 0; i < count; ++i) {
        if (locations[i].path == nullptr) {
            return KESA_RESULT_PARAMETER_INVALID;
        }
    }
    // Keeps each file for the length of this call: ten pages from one path read it once. A failed
    // read is kept too and gives each of its pages the same error.
    std::map<std::string, ProjectReadResult> files;
    std::vector<PageReportItem> items;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string path(locations[i].path);
        const Uuid uuid = uuidFromBytes(locations[i].uuid);
        auto file = files.find(path);
        if (file == files.end()) {
            file = files.emplace(path, readProjectFile(resolvePath(path))).first;
        }
        PageReportItem item{uuid, true, false, {}};
        if (!file->second.project) {
            item.error = file->second.error;
        } else if (const PageInfo* page = file->second.project->page(uuid)) {
            // Adds the page or updates the entry already there, so loading a page twice succeeds
            // both times.
            auto& loaded = found->pages[uuid];
            loaded.info = *page;
            loaded.path = file->second.project->id + "." + page->name;
            item.success = true;
        } else {
            item.error = "Page " + uuidText(uuid) + " is not in '" + path + "'";
        }
        items.push_back(std::move(item));
    }
    queue(stack, std::move(items));
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::removePages(KesaHandle stack, const std::uint8_t* uuids, std::int32_t count)
{
    std::lock_guard lock(m_mutex);
    Stack* found = findStack(stack);
    if (found == nullptr || count < 0 || (count > 0 && uuids == nullptr)) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    std::vector<PageReportItem> items;
    for (std::int32_t i = 0; i < count; ++i) {
        const Uuid uuid = uuidFromBytes(uuids + 16 * i);
        // An unknown page fails by itself and the rest go on. A UUID listed twice succeeds the
        // first time and fails the second, as the page is gone by then.
        if (found->pages.contains(uuid)) {
            removePage(*found, uuid);
            items.push_back(PageReportItem{uuid, false, true, {}});
        } else {
            items.push_back(PageReportItem{uuid, false, false, "Page " + uuidText(uuid) + " is not loaded"});
        }
    }
    queue(stack, std::move(items));
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::loadedPagesByProject(KesaHandle stack, const std::uint8_t* projectUuid,
                                              const KesaNativeApiModelId** models, std::int32_t* count)
{
    std::lock_guard lock(m_mutex);
    const Stack* found = findStack(stack);
    if (found == nullptr || projectUuid == nullptr || models == nullptr || count == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    const Uuid uuid = uuidFromBytes(projectUuid);
    // Projects are keyed by id, so finding one by UUID means walking through them. An unknown UUID
    // ends in an invalid parameter, unlike a project whose pages are all removed, which gives a
    // null array and a count of 0.
    for (const auto& [id, project] : found->projects) {
        if (project->info.uuid == uuid) {
            // Only the pages still loaded: RemovePages may have taken some of them out.
            project->models.clear();
            for (std::size_t i = 0; i < project->info.pages.size(); ++i) {
                if (found->pages.contains(project->info.pages[i].uuid)) {
                    KesaNativeApiModelId model {};
                    // The model borrows its texts from the LoadedProject, whose lists do not
                    // change after loading, so the pointers hold until the project or its stack
                    // goes away.
                    model.name = project->names[i].c_str();
                    model.path = project->paths[i].c_str();
                    std::memcpy(model.uuid, project->info.pages[i].uuid.data(), 16);
                    project->models.push_back(model);
                }
            }
            *models = project->models.empty() ? nullptr : project->models.data();
            *count = static_cast<std::int32_t>(project->models.size());
            return KESA_RESULT_SUCCESS;
        }
    }
    return KESA_RESULT_PARAMETER_INVALID;
}

// ---- playbacks ----

std::int32_t Simulation::createPlayback(KesaHandle stack, const std::uint8_t* pageUuid, KesaHandle* playback)
{
    std::lock_guard lock(m_mutex);
    const Stack* found = findStack(stack);
    if (found == nullptr || pageUuid == nullptr || playback == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    const auto page = found->pages.find(uuidFromBytes(pageUuid));
    if (page == found->pages.end()) {
        // An unknown page gives no playback, which is no error.
        *playback = 0;
        return KESA_RESULT_SUCCESS;
    }
    const KesaHandle handle = nextHandle();
    Playback& created = m_playbacks[handle];
    created.handle = handle;
    created.stack = stack;
    // A copy, so the playback keeps its length, layers and parameters even when the page is
    // removed from the stack or loaded again with other content.
    created.page = page->second.info;
    created.pagePath = page->second.path;
    // Each layer starts at full volume; a page with 0 layers gets an empty list.
    created.layerVolumes.assign(static_cast<std::size_t>(created.page.layers), 1.0f);
    for (const std::string& name : created.page.parameters) {
        const KesaHandle parameter = nextHandle();
        created.parameters.push_back(Parameter{name, parameter, 0.0f});
        // Leads from the parameter's handle back to its playback, since setParameter is given
        // nothing else to go by.
        m_parameterOwners[parameter] = handle;
    }
    // Built once the names have their final home, so the array stays valid with the playback.
    for (const Parameter& parameter : created.parameters) {
        created.descriptors.push_back(KesaNativeApiParameterDescriptor{parameter.name.c_str(), parameter.handle});
    }
    *playback = handle;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::destroyPlayback(KesaHandle stack, KesaHandle* playback)
{
    std::lock_guard lock(m_mutex);
    if (findStack(stack) == nullptr || playback == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    Playback* found = findPlayback(stack, *playback);
    if (found == nullptr) {
        // Nothing to destroy: the cell stays as it was.
        return KESA_RESULT_SUCCESS;
    }
    traceDestroyed(*found);
    for (const Parameter& parameter : found->parameters) {
        m_parameterOwners.erase(parameter.handle);
    }
    m_playbacks.erase(*playback);
    *playback = 0;
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::select(KesaHandle stack, KesaHandle playback, std::optional<std::uint32_t> fadeMs,
                                bool adaptive, const float* layerVolumes, std::int32_t count)
{
    std::lock_guard lock(m_mutex);
    Stack* found = findStack(stack);
    Playback* selected = found == nullptr ? nullptr : findPlayback(stack, playback);
    if (selected == nullptr || count < 0 || (count > 0 && layerVolumes == nullptr)) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    // The playback outlives its page, so the page has to be looked up again: once it is removed,
    // the playback can no longer start.
    if (!found->pages.contains(selected->page.uuid)) {
        return KESA_RESULT_OPERATION_FAILED;
    }
    // The missing fade alone marks an adaptive select. An instant one leaves the adaptive mark of
    // an earlier select as it was and does not end other playbacks.
    const bool isAdaptive = !fadeMs.has_value();
    const std::uint32_t fade = fadeMs.value_or(kAdaptiveTransitionMs);
    if (count > 0) {
        // Replaces the whole list, even when count differs from the page's layer count. With a
        // count of 0 the volumes stay as they are.
        selected->layerVolumes.assign(layerVolumes, layerVolumes + count);
    }
    selected->lastFade = fade;
    if (isAdaptive) {
        selected->adaptive = adaptive ? 1 : 0;
        // The music stack plays one selected page: moving to this one ends the others.
        if (found->flag) {
            for (auto& [handle, other] : m_playbacks) {
                // Playbacks that sound only because of a trigger are not selected and play on. One
                // that is already stopping is not selected either, so its fade-out does not begin
                // again.
                if (other.stack == stack && handle != playback && other.selected) {
                    other.transitionEnd = m_now + framesFor(fade);
                    setState(other, KESA_PLAYBACK_STOPPING, false);
                }
            }
        }
    }
    // Already playing as the selected page: the new volumes and fade time are noted, but its
    // timing goes on and no report is made. A playback that was only triggered is not selected and
    // gets past this test.
    if (selected->selected && activeState(selected->state)) {
        return KESA_RESULT_SUCCESS;
    }
    selected->transitionEnd = m_now + framesFor(fade);
    selected->ends = !selected->page.loop;
    // The length counts from the end of the fade-in. At 48000 Hz a fade of 500 ms and a length of
    // 2000 ms end 24000 + 96000 = 120000 frames from now. The value matters only when ends is set.
    selected->playEnd = selected->transitionEnd + framesFor(selected->page.lengthMs);
    setState(*selected, KESA_PLAYBACK_STARTING, true);
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::unselect(KesaHandle stack, KesaHandle playback, std::optional<std::uint32_t> fadeMs,
                                  const float* layerVolumes, std::int32_t count)
{
    std::lock_guard lock(m_mutex);
    Playback* found = findStack(stack) == nullptr ? nullptr : findPlayback(stack, playback);
    if (found == nullptr || count < 0 || (count > 0 && layerVolumes == nullptr)) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    const std::uint32_t fade = fadeMs.value_or(kAdaptiveTransitionMs);
    found->lastFade = fade;
    const std::uint64_t end = m_now + framesFor(fade);
    if (activeState(found->state)) {
        // The state reported is stopping; stepBlock reports stopped once the fade-out is over,
        // with a fade of 0 at the next block.
        found->transitionEnd = end;
        setState(*found, KESA_PLAYBACK_STOPPING, false);
    } else if (found->state == KESA_PLAYBACK_STOPPING) {
        // A repeated un-select can shorten a fade-out but not lengthen it: with 1000 frames left,
        // a new fade of 5000 frames keeps the 1000. The state stays the same, so there is no
        // report.
        found->transitionEnd = std::min(found->transitionEnd, end);
        found->selected = false;
    } else {
        // Also a playback that never started hears of its un-select.
        setState(*found, KESA_PLAYBACK_STOPPED, false);
    }
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::trigger(KesaHandle stack, KesaHandle playback)
{
    std::lock_guard lock(m_mutex);
    Stack* found = findStack(stack);
    Playback* triggered = found == nullptr ? nullptr : findPlayback(stack, playback);
    if (triggered == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    if (!found->pages.contains(triggered->page.uuid)) {
        return KESA_RESULT_OPERATION_FAILED;
    }
    // A trigger plays the page through once, even one that loops. Both values are set whatever the
    // state, so a playback already sounding gets a full length from now.
    triggered->ends = true;
    triggered->playEnd = m_now + framesFor(triggered->page.lengthMs);
    if (!activeState(triggered->state)) {
        // There is no fade-in, so the next block already moves it to playing. The selected flag is
        // passed on unchanged, because a trigger does not select.
        triggered->transitionEnd = m_now;
        setState(*triggered, KESA_PLAYBACK_STARTING, triggered->selected);
    } else {
        // Plays from the start again without a state change; each trigger still shows.
        tracePlayback(*triggered, "started again");
    }
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::setStackVolume(KesaHandle stack, float volume, std::uint32_t fadeMs)
{
    std::lock_guard lock(m_mutex);
    Stack* found = findStack(stack);
    if (found == nullptr || !validVolume(volume)) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    // The frames drive the fade; the milliseconds are kept beside them only for reading back.
    found->volume.set(volume, m_now, framesFor(fadeMs), fadeMs);
    return KESA_RESULT_SUCCESS;
}

std::int32_t Simulation::setPlaybackVolume(KesaHandle strip, KesaHandle playback, float volume, std::uint32_t fadeMs)
{
    std::lock_guard lock(m_mutex);
    for (auto& [handle, stack] : m_stacks) {
        // Stacks are keyed by their own handle, so the one with this strip has to be searched for.
        // The playback then has to belong to that same stack.
        if (stack.channelStrip == strip) {
            Playback* found = findPlayback(handle, playback);
            if (found == nullptr || !validVolume(volume)) {
                return KESA_RESULT_PARAMETER_INVALID;
            }
            found->volume.set(volume, m_now, framesFor(fadeMs), fadeMs);
            return KESA_RESULT_SUCCESS;
        }
    }
    return KESA_RESULT_PARAMETER_INVALID;
}

std::int32_t Simulation::setLayerVolume(KesaHandle strip, KesaHandle playback, std::uint32_t layer, float volume,
                                        std::uint32_t /*fadeMs*/)
{
    std::lock_guard lock(m_mutex);
    for (auto& [handle, stack] : m_stacks) {
        if (stack.channelStrip == strip) {
            Playback* found = findPlayback(handle, playback);
            // Tested against the page's layer count and not the size of the list, which a select
            // may have made shorter.
            if (found == nullptr || !validVolume(volume) ||
                layer >= static_cast<std::uint32_t>(found->page.layers)) {
                return KESA_RESULT_PARAMETER_INVALID;
            }
            if (found->layerVolumes.size() <= layer) {
                // For a page of 3 layers whose last select gave one volume, setting layer 2 grows
                // the list to 3 entries and leaves layer 1 at 1.0.
                found->layerVolumes.resize(layer + 1, 1.0f);
            }
            found->layerVolumes[layer] = volume;
            return KESA_RESULT_SUCCESS;
        }
    }
    return KESA_RESULT_PARAMETER_INVALID;
}

std::int32_t Simulation::getParameters(KesaHandle parameters, KesaHandle playback,
                                       const KesaNativeApiParameterDescriptor** descriptors, std::int32_t* count)
{
    std::lock_guard lock(m_mutex);
    if (descriptors == nullptr || count == nullptr) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    for (auto& [handle, stack] : m_stacks) {
        if (stack.parameters == parameters) {
            // A playback without parameters is no error: it gives success with a null array and a
            // count of 0.
            Playback* found = findPlayback(handle, playback);
            if (found == nullptr) {
                return KESA_RESULT_PARAMETER_INVALID;
            }
            *descriptors = found->descriptors.empty() ? nullptr : found->descriptors.data();
            *count = static_cast<std::int32_t>(found->descriptors.size());
            return KESA_RESULT_SUCCESS;
        }
    }
    return KESA_RESULT_PARAMETER_INVALID;
}

std::int32_t Simulation::setParameter(KesaHandle parameter, float value)
{
    std::lock_guard lock(m_mutex);
    const auto owner = m_parameterOwners.find(parameter);
    // NaN and infinity are refused, which also keeps NaN free as the read-back's sign for a
    // parameter that does not exist.
    if (owner == m_parameterOwners.end() || !std::isfinite(value)) {
        return KESA_RESULT_PARAMETER_INVALID;
    }
    for (Parameter& candidate : m_playbacks.at(owner->second).parameters) {
        if (candidate.handle == parameter) {
            candidate.value = value;
        }
    }
    return KESA_RESULT_SUCCESS;
}

// ---- integration library ----

bool Simulation::initHostApi(const KesaHostApi* api)
{
    // Once this returns, no post to the previous host is still running.
    std::lock_guard postLock(m_postMutex);
    std::lock_guard lock(m_mutex);
    if (api == nullptr) {
        m_host.reset();
        return true;
    }
    // The size is tested first: the || stops there, so no function pointer is read from a struct
    // too small to hold it. A refused table leaves the present host connected.
    if (api->size < sizeof(KesaHostApi) || api->postInteger == nullptr || api->postIntegerList == nullptr ||
        api->postText == nullptr) {
        return false;
    }
    // Copied, so the caller's struct is not needed afterwards. Its context and functions have to
    // stay valid for as long as this host is connected.
    m_host = *api;
    return true;
}

void Simulation::registerReporting(std::uint64_t registry, std::int64_t projectPort, std::int64_t pagesPort,
                                   std::int64_t statePort)
{
    std::lock_guard lock(m_mutex);
    // An unknown registry changes nothing. A port of 0 switches that kind of report off, since
    // flush skips it.
    for (auto& [handle, stack] : m_stacks) {
        if (stack.registry == registry) {
            stack.projectPort = projectPort;
            stack.pagesPort = pagesPort;
            stack.statePort = statePort;
        }
    }
}

void Simulation::release(RecordKind kind, std::uint64_t address)
{
    // Takes only m_recordsMutex, which post does not hold while it calls the host, so the host may
    // release a record from inside a post.
    std::lock_guard lock(m_recordsMutex);
    const auto it = m_records.find(address);
    // A wrong or repeated release is ignored rather than freeing what the host may still read.
    if (it != m_records.end() && it->second->kind == kind) {
        m_records.erase(it);
    }
}

void Simulation::setTracePort(std::int64_t port)
{
    std::lock_guard lock(m_mutex);
    m_tracePort = port;
}

std::int32_t Simulation::platformMethod(const char* method)
{
    // Uses no engine state and so takes no lock. The answer is 0 for the two names below and 1 for
    // anything else.
    if (method == nullptr) {
        return 1;
    }
    const std::string name(method);
    return name == "loadPlatformIntegration" || name == "initPlatformIntegration" ? 0 : 1;
}

// ---- test controls ----

void Simulation::resetState()
{
    // The caller holds m_mutex. m_lastHandle and m_records are left out, so an old handle cannot
    // come to name a new object, and memory the host may still be reading is not freed.
    m_forced.clear();
    m_calls.clear();
    m_manualClock = false;
    m_platformStarted = false;
    m_deviceInitialised = false;
    m_deviceRunning = false;
    m_deviceSampleRate = 0;
    m_deviceBlockSize = 0;
    m_forcedDeviceSampleRate = 0;
    m_forcedDeviceBlockSize = 0;
    m_resourcesDirectory.reset();
    m_engine = 0;
    m_channels = 0;
    // Rate and block size do not go to 0, because the engine thread works out its waiting time
    // from them even when no engine is started.
    m_sampleRate = 48000;
    m_blockSize = 1024;
    m_logLevel = 0;
    m_now = 0;
    m_manualRemainderMicroFrames = 0;
    m_stacks.clear();
    m_playbacks.clear();
    m_parameterOwners.clear();
    m_host.reset();
    m_tracePort = 0;
    m_pending.clear();
}

void Simulation::reset()
{
    // Waits for a flush under way, so no report made before the reset reaches the host after it.
    std::lock_guard postLock(m_postMutex);
    std::lock_guard lock(m_mutex);
    resetState();
}

void Simulation::setManualClock(bool manual)
{
    std::lock_guard lock(m_mutex);
    // Reports already pending stay queued; after a switch to the manual clock they wait for the
    // next advance.
    m_manualClock = manual;
}

void Simulation::advance(std::uint32_t milliseconds)
{
    {
        std::lock_guard lock(m_mutex);
        // Without an engine the time given is dropped, not saved for a later start.
        if (m_engine != 0) {
            // Milliseconds times frames per second are thousandths of a frame, so nothing is
            // rounded. At 48000 Hz and 1024 frames a block, advance(100) adds 4800000; a block is
            // 1024000, so 4 blocks run and 704000 stay for the next call.
            m_manualRemainderMicroFrames +=
                static_cast<std::uint64_t>(milliseconds) * static_cast<std::uint64_t>(m_sampleRate);
            const std::uint64_t block = static_cast<std::uint64_t>(m_blockSize) * 1000;
            while (m_manualRemainderMicroFrames >= block) {
                stepBlock();
                m_manualRemainderMicroFrames -= block;
            }
        }
    }
    // Stands outside the scope because flush takes m_postMutex before m_mutex. All blocks are
    // stepped first, so the reports of one advance go out together, in the order they were made.
    flush();
}

void Simulation::forceResult(const char* function, std::int32_t code)
{
    if (function == nullptr) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // A second code for the same function replaces the first; they do not queue up. The name is
    // not checked, so a misspelt one just stays unused until a reset.
    m_forced[function] = code;
}

std::int32_t Simulation::callCount(const char* function)
{
    if (function == nullptr) {
        return 0;
    }
    std::lock_guard lock(m_mutex);
    // Names that were never called have no entry and count as 0.
    const auto it = m_calls.find(function);
    return it == m_calls.end() ? 0 : it->second;
}

void Simulation::setDeviceFormat(std::int32_t sampleRate, std::int32_t blockSize)
{
    std::lock_guard lock(m_mutex);
    // Takes effect at the next audioDeviceInit; a device already initialised keeps its format.
    m_forcedDeviceSampleRate = sampleRate;
    m_forcedDeviceBlockSize = blockSize;
}

bool Simulation::engineFormat(std::int32_t* channels, std::int32_t* sampleRate, std::int32_t* blockSize)
{
    std::lock_guard lock(m_mutex);
    if (m_engine == 0) {
        return false;
    }
    // Each pointer may be null when the caller does not want that value.
    if (channels != nullptr) {
        *channels = m_channels;
    }
    if (sampleRate != nullptr) {
        *sampleRate = m_sampleRate;
    }
    if (blockSize != nullptr) {
        *blockSize = m_blockSize;
    }
    return true;
}

std::int32_t Simulation::engineLogLevel()
{
    std::lock_guard lock(m_mutex);
    return m_logLevel;
}

std::int32_t Simulation::resourcesDirectory(char* buffer, std::int32_t capacity)
{
    std::lock_guard lock(m_mutex);
    if (!m_resourcesDirectory) {
        return -1;
    }
    const auto length = static_cast<std::int32_t>(m_resourcesDirectory->size());
    if (buffer != nullptr && capacity > 0) {
        // Leaves room for the terminating zero: with a capacity of 4, a path of 6 bytes is cut to
        // 3, and 6 is returned. A result not below capacity therefore means that the text was cut.
        const auto copied = std::min(length, capacity - 1);
        std::memcpy(buffer, m_resourcesDirectory->data(), static_cast<std::size_t>(copied));
        buffer[copied] = '\0';
    }
    return length;
}

std::int32_t Simulation::unreleasedRecords()
{
    std::lock_guard lock(m_recordsMutex);
    return static_cast<std::int32_t>(m_records.size());
}

std::int32_t Simulation::stackFlag(KesaHandle stack)
{
    std::lock_guard lock(m_mutex);
    const Stack* found = findStack(stack);
    return found == nullptr ? -1 : (found->flag ? 1 : 0);
}

float Simulation::stackVolume(KesaHandle stack, std::uint32_t* fadeMs)
{
    std::lock_guard lock(m_mutex);
    const Stack* found = findStack(stack);
    if (found == nullptr) {
        return std::nanf("");
    }
    if (fadeMs != nullptr) {
        *fadeMs = found->volume.fadeMs;
    }
    // Gives the target of the ramp and not the level reached so far, so a test reads back what was
    // set even in the middle of a fade.
    return found->volume.to;
}

std::int32_t Simulation::playbackState(KesaHandle playback)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_playbacks.find(playback);
    return it == m_playbacks.end() ? -1 : it->second.state;
}

std::int32_t Simulation::playbackSelected(KesaHandle playback)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_playbacks.find(playback);
    return it == m_playbacks.end() ? -1 : (it->second.selected ? 1 : 0);
}

std::int64_t Simulation::playbackFade(KesaHandle playback)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_playbacks.find(playback);
    return it == m_playbacks.end() ? -1 : it->second.lastFade;
}

std::int32_t Simulation::playbackAdaptive(KesaHandle playback)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_playbacks.find(playback);
    return it == m_playbacks.end() ? -1 : it->second.adaptive;
}

float Simulation::playbackVolume(KesaHandle playback, std::uint32_t* fadeMs)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_playbacks.find(playback);
    if (it == m_playbacks.end()) {
        return std::nanf("");
    }
    if (fadeMs != nullptr) {
        *fadeMs = it->second.volume.fadeMs;
    }
    // As with stacks, this is the target volume and not the level in mid-fade.
    return it->second.volume.to;
}

std::int32_t Simulation::playbackLayerVolumes(KesaHandle playback, float* volumes, std::int32_t capacity)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_playbacks.find(playback);
    if (it == m_playbacks.end()) {
        return -1;
    }
    const auto& layers = it->second.layerVolumes;
    // A null volumes pointer skips the copying, which lets a caller ask for the count alone.
    for (std::int32_t i = 0; volumes != nullptr && i < capacity && i < static_cast<std::int32_t>(layers.size()); ++i) {
        volumes[i] = layers[static_cast<std::size_t>(i)];
    }
    return static_cast<std::int32_t>(layers.size());
}

float Simulation::playbackParameter(KesaHandle playback, const char* name)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_playbacks.find(playback);
    if (it == m_playbacks.end() || name == nullptr) {
        return std::nanf("");
    }
    for (const Parameter& parameter : it->second.parameters) {
        // If a page lists the same name twice, the first parameter is the one read.
        if (parameter.name == name) {
            return parameter.value;
        }
    }
    return std::nanf("");
}

float Simulation::parameterValue(KesaHandle parameter)
{
    std::lock_guard lock(m_mutex);
    // The handle ends with its playback: destroying that removes the owner entry, and from then on
    // the answer is NaN.
    const auto owner = m_parameterOwners.find(parameter);
    if (owner == m_parameterOwners.end()) {
        return std::nanf("");
    }
    for (const Parameter& candidate : m_playbacks.at(owner->second).parameters) {
        if (candidate.handle == parameter) {
            return candidate.value;
        }
    }
    return std::nanf("");
}

} // namespace kesasim
