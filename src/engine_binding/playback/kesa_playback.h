#pragma once

#include "engine_binding/kesa_event_stream.h"
#include "engine_binding/model/kesa_playback_state.h"
#include "engine_binding/native/kesa_native_api_call_result.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>

namespace sonorell {

class KesaChannelStrip;
class KesaPlaybackStack;
struct KesaPlaybackStackPlaybackState;

// One running instance of content on a playback stack, known to the engine by its handle.
// A valid playback is registered process-wide under its handle, which is how the stack's state
// reports find it; it becomes invalid, and leaves the registry, when destroyed, when its page is
// unloaded or when its stack is destroyed. Its owner destroys it once it has seen `stopped`.
class KesaPlayback : public std::enable_shared_from_this<KesaPlayback> {
public:
    static constexpr const char* kTypeName = "KesaPlayback";

    // A playback of the handle; valid and registered unless the handle is 0. Raises "Handle
    // already exists." when a registered playback holds the handle.
    static std::shared_ptr<KesaPlayback> create(std::shared_ptr<KesaPlaybackStack> stack, qint64 handle);

    virtual ~KesaPlayback() = default;
    KesaPlayback(const KesaPlayback&) = delete;
    KesaPlayback& operator=(const KesaPlayback&) = delete;

    // Asks the engine to destroy a valid playback and invalidates it when the engine did.
    void destroy();
    // Marks the playback invalid and unregisters it; the engine is not called.
    void invalidate();
    // Invalidates every registered playback of the stack and stops following its state reports.
    static void invalidateAllForStack(const KesaPlaybackStack* stack);
    void trigger();

    // Through the stack's channel strip; the engine's code is handed back, never raised.
    KesaNativeApiCallResult setVolume(double volume, std::uint32_t fadeTimeMs = 0);
    KesaNativeApiCallResult setLayerVolume(std::uint32_t layerIndex, double volume);
    KesaChannelStrip& channelStrip() const;

    const std::shared_ptr<KesaPlaybackStack>& stack() const { return m_stack; }
    qint64 handle() const { return m_handle; }
    bool isValid() const { return m_valid; }
    // The last reported state; `undefined` before the first report.
    KesaPlaybackState state() const { return m_state; }
    bool selected() const { return m_selected; }
    // Each reported change, also one of the selected flag alone; closed once the playback is invalid.
    KesaEventStream<KesaPlaybackState> stateChanges() const { return m_stateChanges.stream(); }

    virtual QString typeName() const { return QString::fromLatin1(kTypeName); }
    // "<type> handle:{<handle>}, selected:{<true|false>}, state:{KesaPlaybackState.<name>}"
    QString toString() const;

protected:
    KesaPlayback(std::shared_ptr<KesaPlaybackStack> stack, qint64 handle);
    // Registers a valid playback under its handle; construction's second step, once shared.
    void registerPlayback();

private:
    void markInvalid();
    static void ensurePlaybackStateListening(const std::shared_ptr<KesaPlaybackStack>& stack);
    static void handlePlaybackState(const KesaPlaybackStackPlaybackState& report);

    std::shared_ptr<KesaPlaybackStack> m_stack;
    qint64 m_handle;
    bool m_valid;
    KesaPlaybackState m_state = KesaPlaybackState::undefined;
    bool m_selected = false;
    KesaEventStreamController<KesaPlaybackState> m_stateChanges;
};

} // namespace sonorell
