#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"

namespace sonorell {

// A call's result with what it handed back through out-parameters (meaningful on success only).
template <typename T>
struct KesaNativeResult {
    KesaNativeApiCallResult result = KesaNativeApiCallResult::success;
    T value{};

    bool isSuccess() const { return result == KesaNativeApiCallResult::success; }
};

} // namespace sonorell
