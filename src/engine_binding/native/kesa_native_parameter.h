#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"
#include "engine_binding/native/kesa_native_api_handle.h"

namespace sonorell {

class KesaNativeParameter {
public:
    explicit KesaNativeParameter(KesaNativeApiHandleBox handle) : m_handle(std::move(handle)) {}

    // The value goes to the engine as a 32-bit float.
    KesaNativeApiCallResult setValue(double value) const;

    const KesaNativeApiHandleBox& handle() const { return m_handle; }

private:
    KesaNativeApiHandleBox m_handle;
};

} // namespace sonorell
