#pragma once

#include <cstdint>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Brings the audio engine up once and can take it down again.
class IKesaIntegrationService {
public:
    static constexpr const char* kTypeName = "IKesaIntegrationService";

    virtual ~IKesaIntegrationService() = default;

    // Errors propagate to the caller; a failed load leaves the service unloaded.
    virtual QCoro::Task<void> load() = 0;
    virtual void unload() = 0;

    virtual bool loaded() const = 0;
    // The format the audio device really runs at; 0 while unloaded.
    virtual std::int32_t channels() const = 0;
    virtual std::int32_t sampleRate() const = 0;
    virtual std::int32_t blockSize() const = 0;
};

} // namespace sonorell
