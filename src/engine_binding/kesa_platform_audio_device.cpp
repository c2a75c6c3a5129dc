/*
 * Passes calls to the native audio device through one process-wide object and turns a failed
 * result into an exception tagged with the operation that failed. Nothing here checks whether the
 * device is initialised or running, so the order of init, start, stop and deInit is up to the
 * caller.
 */
#include "engine_binding/kesa_platform_audio_device.h"

#include "engine_binding/native/kesa_api_error_exception.h"

namespace sonorell {

KesaPlatformAudioDevice& KesaPlatformAudioDevice::instance()
{
    static KesaPlatformAudioDevice device;
    return device;
}

void KesaPlatformAudioDevice::init(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize) const
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::audioDeviceInit,
                                         m_native.init(channels, sampleRate, blockSize));
}

void KesaPlatformAudioDevice::start() const
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::audioDeviceStart, m_native.start());
}

KesaSampleRateAndBlockSize KesaPlatformAudioDevice::getSampleRateAndBlockSize() const
{
    const auto format = m_native.getSampleRateAndBlockSize();
    // Raises before the value is read, so a failed query never hands out a sample rate or block
    // size.
    KesaApiErrorException::throwIfFailed(KesaApiOperation::audioDeviceGetSampleRateAndBlockSize, format.result);
    return format.value;
}

void KesaPlatformAudioDevice::stop() const
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::audioDeviceStop, m_native.stop());
}

void KesaPlatformAudioDevice::deInit() const
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::audioDeviceDeInit, m_native.deInit());
}

} // namespace sonorell
