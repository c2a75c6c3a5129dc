/*
 * Drives the platform's audio device through stateless calls, so the caller has to keep the order
 * of init, start, stop and deInit.
 */
#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"
#include "engine_binding/native/kesa_native_result.h"

#include <cstdint>

namespace sonorell {

// These numbers travel beside a result code and count only on success.
struct KesaSampleRateAndBlockSize {
    std::int32_t sampleRate = 0;
    std::int32_t blockSize = 0;
};

class KesaNativePlatformAudioDevice {
public:
    KesaNativeApiCallResult init(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize) const;
    KesaNativeApiCallResult start() const;
    KesaNativeResult<KesaSampleRateAndBlockSize> getSampleRateAndBlockSize() const;
    KesaNativeApiCallResult stop() const;
    KesaNativeApiCallResult deInit() const;
};

} // namespace sonorell
