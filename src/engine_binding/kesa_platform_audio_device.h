#pragma once

#include "engine_binding/native/kesa_native_platform_audio_device.h"

#include <cstdint>

namespace sonorell {

// The engine's audio output device; every failed call raises KesaApiErrorException.
class KesaPlatformAudioDevice {
public:
    static KesaPlatformAudioDevice& instance();

    void init(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize) const;
    void start() const;
    // What the device actually runs at, which may differ from what init asked for.
    KesaSampleRateAndBlockSize getSampleRateAndBlockSize() const;
    void stop() const;
    void deInit() const;

private:
    KesaPlatformAudioDevice() = default;

    KesaNativePlatformAudioDevice m_native;
};

} // namespace sonorell
