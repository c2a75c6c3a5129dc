/*
 * Wraps the engine's two entry points for making and destroying a playback stack, turning their
 * codes into call results. Both read the engine handle from the shared box at the time of the
 * call.
 */
#include "engine_binding/native/kesa_native_playback_stack_factory.h"

#include "engine_binding/native/kesa_native_api.h"
#include "engine_binding/native/kesa_native_scope.h"

namespace sonorell {

KesaNativePlaybackStackFactory::KesaNativePlaybackStackFactory(KesaNativeApiHandleBox engineHandle)
    : m_engineHandle(std::move(engineHandle))
{
}

KesaNativeResult<quint64> KesaNativePlaybackStackFactory::create(bool stackFlag) const
{
    KesaNativeScope scope;
    auto* stack = scope.cell<KesaHandle>(0);
    const auto result = kesaNativeApiCallResultFromCode(kesa_entry::KesaPlaybackStackFactory_Create()(
        static_cast<KesaHandle>(m_engineHandle->handle()), stackFlag, stack));
    // The handle is copied out before the scope frees the cell. It stays 0 if the engine wrote
    // nothing.
    return {result, static_cast<quint64>(*stack)};
}

KesaNativeApiCallResult KesaNativePlaybackStackFactory::destroy(quint64 stackHandle) const
{
    KesaNativeScope scope;
    // The entry point takes the address of a handle, so the value needs a cell.
    auto* stack = scope.cell<KesaHandle>(static_cast<KesaHandle>(stackHandle));
    return kesaNativeApiCallResultFromCode(kesa_entry::KesaPlaybackStackFactory_Destroy()(
        static_cast<KesaHandle>(m_engineHandle->handle()), stack));
}

} // namespace sonorell
