#pragma once

#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_port.h"

namespace sonorell {

// A stack's callback registry in the engine and the three ports its reports arrive on.
class KesaNativePlaybackStackCallbacks {
public:
    using Handler = KesaReceivePort::Handler;

    explicit KesaNativePlaybackStackCallbacks(KesaNativeApiHandleBox registry);
    // Closes the ports and gives back every record they took but never handed to a handler.
    ~KesaNativePlaybackStackCallbacks();

    KesaNativePlaybackStackCallbacks(const KesaNativePlaybackStackCallbacks&) = delete;
    KesaNativePlaybackStackCallbacks& operator=(const KesaNativePlaybackStackCallbacks&) = delete;

    // False without doing anything when the registry handle is 0; otherwise binds the registry to
    // the three ports and starts listening. (`register` is a reserved word.)
    bool registerCallbacks(Handler loadProject, Handler loadPages, Handler playbackState);

    const KesaNativeApiHandleBox& registry() const { return m_registry; }
    const KesaReceivePort& loadProjectPort() const { return m_loadProjectPort; }
    const KesaReceivePort& loadPagesPort() const { return m_loadPagesPort; }
    const KesaReceivePort& playbackStatePort() const { return m_playbackStatePort; }

    // The record a message carries: its address, or for a page block the first item's address.
    static quint64 recordAddress(const KesaPortMessage& message);

private:
    KesaNativeApiHandleBox m_registry;
    KesaReceivePort m_loadProjectPort;
    KesaReceivePort m_loadPagesPort;
    KesaReceivePort m_playbackStatePort;
};

} // namespace sonorell
