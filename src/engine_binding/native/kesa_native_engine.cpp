/*
 * Starts, configures and stops the engine through lazily resolved library functions and turns
 * their integer codes into results. The engine handle lives in a shared box: a successful startup
 * fills it, setLogLevel reads it, and a successful shutdown sets it back to 0, so other holders of
 * the box see the change. A failed symbol lookup or an unknown code raises KesaException before
 * the box is written.
 */
#include "engine_binding/native/kesa_native_engine.h"

#include "engine_binding/native/kesa_native_api.h"
#include "engine_binding/native/kesa_native_scope.h"

namespace sonorell {

KesaNativeEngine::KesaNativeEngine(KesaNativeApiHandleBox handle, std::int32_t channels, std::int32_t sampleRate,
                                   std::int32_t blockSize)
    : m_handle(std::move(handle)), m_channels(channels), m_sampleRate(sampleRate), m_blockSize(blockSize)
{
}

KesaNativeApiCallResult KesaNativeEngine::startup()
{
    KesaNativeScope scope;
    auto* engine = scope.cell<KesaHandle>(0);
    const auto result = kesaNativeApiCallResultFromCode(
        kesa_entry::KesaEngine_Startup()(m_channels, m_sampleRate, m_blockSize, engine));
    // On failure the box keeps its former handle, whatever the engine wrote to the cell.
    if (result == KesaNativeApiCallResult::success) {
        m_handle->setHandle(*engine);
    }
    return result;
}

KesaNativeApiCallResult KesaNativeEngine::setLogLevel(std::int32_t level) const
{
    return kesaNativeApiCallResultFromCode(
        kesa_entry::KesaEngine_SetLogLevel()(static_cast<KesaHandle>(m_handle->handle()), level));
}

KesaNativeApiCallResult KesaNativeEngine::shutdown()
{
    KesaNativeScope scope;
    // Shutdown takes the handle by address, so it works on a copy in a cell; the box changes only
    // after success.
    auto* engine = scope.cell<KesaHandle>(static_cast<KesaHandle>(m_handle->handle()));
    const auto result = kesaNativeApiCallResultFromCode(kesa_entry::KesaEngine_Shutdown()(engine));
    if (result == KesaNativeApiCallResult::success) {
        m_handle->setHandle(0);
    }
    return result;
}

KesaNativeResult<QString> KesaNativeEngine::getVersionString()
{
    KesaNativeScope scope;
    auto* version = scope.cell<const char*>(nullptr);
    const auto result = kesaNativeApiCallResultFromCode(kesa_entry::KesaEngine_GetVersionString()(version));
    // The text belongs to the engine and is not freed.
    return {result, result == KesaNativeApiCallResult::success ? kesaDecodeUtf8(*version) : QString()};
}

} // namespace sonorell
