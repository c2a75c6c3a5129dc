#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"
#include "engine_binding/native/kesa_native_channel_strip.h"

#include <cstdint>

namespace sonorell {

class KesaPlayback;

// A stack's mixer, through which a playback's overall and per-layer volumes are set. The engine's
// codes are handed back, never raised: callers set volumes many times a second and ignore them.
class KesaChannelStrip {
public:
    explicit KesaChannelStrip(KesaNativeChannelStrip nativeChannelStrip);

    KesaNativeApiCallResult setVolume(const KesaPlayback& playback, std::uint32_t fadeTimeMs, double volume) const;
    // Always without a fade.
    KesaNativeApiCallResult setLayerVolume(const KesaPlayback& playback, std::uint32_t layerIndex, double volume) const;

    const KesaNativeChannelStrip& nativeChannelStrip() const { return m_nativeChannelStrip; }

private:
    KesaNativeChannelStrip m_nativeChannelStrip;
};

} // namespace sonorell
