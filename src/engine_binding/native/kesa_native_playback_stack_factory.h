#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"
#include "engine_binding/native/kesa_native_api_handle.h"
#include "engine_binding/native/kesa_native_result.h"

namespace sonorell {

// Creates and destroys stacks on the engine whose handle box it shares.
class KesaNativePlaybackStackFactory {
public:
    explicit KesaNativePlaybackStackFactory(KesaNativeApiHandleBox engineHandle);

    // The new stack's handle.
    KesaNativeResult<quint64> create(bool stackFlag) const;
    KesaNativeApiCallResult destroy(quint64 stackHandle) const;

    const KesaNativeApiHandleBox& engineHandle() const { return m_engineHandle; }

private:
    KesaNativeApiHandleBox m_engineHandle;
};

} // namespace sonorell
