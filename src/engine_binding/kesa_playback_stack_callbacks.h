#pragma once

#include "engine_binding/kesa_event_stream.h"
#include "engine_binding/kesa_playback_stack_report_events.h"
#include "engine_binding/native/kesa_native_host_integration.h"
#include "engine_binding/native/kesa_native_playback_stack_callbacks.h"

#include <memory>

namespace sonorell {

class KesaPlaybackStack;

// A stack's engine reports as immutable events: each native record is decoded into program
// memory, given back to the integration library exactly once and published on its stream.
class KesaPlaybackStackCallbacks {
public:
    static constexpr const char* kTypeName = "KesaPlaybackStackCallbacks";

    KesaPlaybackStackCallbacks(KesaPlaybackStack* stack, std::unique_ptr<KesaNativePlaybackStackCallbacks> native);

    KesaPlaybackStackCallbacks(const KesaPlaybackStackCallbacks&) = delete;
    KesaPlaybackStackCallbacks& operator=(const KesaPlaybackStackCallbacks&) = delete;

    // Raises "Register reporting callbacks failed" when the engine gave no callback registry.
    // (`register` is a reserved word.)
    void registerCallbacks();
    // Closes the three streams; later reports are given back without being published.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    KesaEventStream<KesaPlaybackStackLoadProjectResult> onProjectLoaded() const { return m_onProjectLoaded.stream(); }
    KesaEventStream<KesaPlaybackStackLoadPageResult> onPageLoaded() const { return m_onPageLoaded.stream(); }
    KesaEventStream<KesaPlaybackStackPlaybackState> onPlaybackState() const { return m_onPlaybackState.stream(); }

    KesaPlaybackStack* stack() const { return m_stack; }
    const KesaNativePlaybackStackCallbacks& native() const { return *m_native; }

private:
    void handleLoadProjectEvent(const KesaPortMessage& message);
    void handleLoadPagesEvent(const KesaPortMessage& message);
    void handlePlaybackStateEvent(const KesaPortMessage& message);
    using Release = void (KesaNativeHostIntegration::*)(quint64) const;
    // Logs the message and gives back the record it may still carry, so nothing leaks.
    void dropMalformed(const QString& port, const KesaPortMessage& message, Release release) const;

    KesaPlaybackStack* m_stack;
    KesaEventStreamController<KesaPlaybackStackLoadProjectResult> m_onProjectLoaded;
    KesaEventStreamController<KesaPlaybackStackLoadPageResult> m_onPageLoaded;
    KesaEventStreamController<KesaPlaybackStackPlaybackState> m_onPlaybackState;
    bool m_disposed = false;
    // Last: its ports close, and give back what they still hold, before the streams go.
    std::unique_ptr<KesaNativePlaybackStackCallbacks> m_native;
};

} // namespace sonorell
