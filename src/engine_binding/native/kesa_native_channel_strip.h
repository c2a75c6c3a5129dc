#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"
#include "engine_binding/native/kesa_native_api_handle.h"

#include <cstdint>

namespace sonorell {

// A stack's mixer: overall and per-layer volumes of its playbacks.
class KesaNativeChannelStrip {
public:
    explicit KesaNativeChannelStrip(KesaNativeApiHandleBox handle) : m_handle(std::move(handle)) {}

    KesaNativeApiCallResult setVolume(quint64 playback, double volume, std::uint32_t fadeTimeMs) const;
    // The engine is always given a fade time of 0 for layer volumes.
    KesaNativeApiCallResult setLayerVolume(quint64 playback, std::uint32_t layerIndex, double volume) const;

    const KesaNativeApiHandleBox& handle() const { return m_handle; }

private:
    KesaNativeApiHandleBox m_handle;
};

} // namespace sonorell
