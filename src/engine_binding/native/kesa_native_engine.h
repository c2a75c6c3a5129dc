#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"
#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_engine_control.h"
#include "engine_binding/native/kesa_native_playback_stack_factory.h"
#include "engine_binding/native/kesa_native_result.h"

#include <QString>

#include <cstdint>

namespace sonorell {

// The native engine: its handle box (written only by a successful startup or shutdown) and the
// format it is started with.
class KesaNativeEngine {
public:
    KesaNativeEngine(KesaNativeApiHandleBox handle, std::int32_t channels, std::int32_t sampleRate,
                     std::int32_t blockSize);

    KesaNativeApiCallResult startup();
    KesaNativeApiCallResult setLogLevel(std::int32_t level) const;
    KesaNativeApiCallResult shutdown();
    static KesaNativeResult<QString> getVersionString();

    KesaNativeEngineControl createEngineControl() const { return {}; }
    // The factory shares this engine's handle box.
    KesaNativePlaybackStackFactory createPlaybackStackFactory() const { return KesaNativePlaybackStackFactory(m_handle); }

    const KesaNativeApiHandleBox& handle() const { return m_handle; }
    std::int32_t channels() const { return m_channels; }
    std::int32_t sampleRate() const { return m_sampleRate; }
    std::int32_t blockSize() const { return m_blockSize; }

private:
    KesaNativeApiHandleBox m_handle;
    std::int32_t m_channels;
    std::int32_t m_sampleRate;
    std::int32_t m_blockSize;
};

} // namespace sonorell
