/*
 * Forwards volume changes to the native channel strip, naming the playback by its handle and
 * returning the engine's result code unchanged.
 */
#include "engine_binding/kesa_channel_strip.h"

#include "engine_binding/playback/kesa_playback.h"

namespace sonorell {

KesaChannelStrip::KesaChannelStrip(KesaNativeChannelStrip nativeChannelStrip)
    : m_nativeChannelStrip(std::move(nativeChannelStrip))
{
}

KesaNativeApiCallResult KesaChannelStrip::setVolume(const KesaPlayback& playback, std::uint32_t fadeTimeMs,
                                                    double volume) const
{
    // The native call takes the volume before the fade time, the reverse of this method's own
    // parameter order.
    return m_nativeChannelStrip.setVolume(static_cast<quint64>(playback.handle()), volume, fadeTimeMs);
}

KesaNativeApiCallResult KesaChannelStrip::setLayerVolume(const KesaPlayback& playback, std::uint32_t layerIndex,
                                                         double volume) const
{
    return m_nativeChannelStrip.setLayerVolume(static_cast<quint64>(playback.handle()), layerIndex, volume);
}

} // namespace sonorell
