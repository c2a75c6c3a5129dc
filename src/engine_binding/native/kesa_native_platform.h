/*
 * Starts the platform through one stateless call that returns a result code.
 */
#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"

namespace sonorell {

class KesaNativePlatform {
public:
    KesaNativeApiCallResult startup() const;
};

} // namespace sonorell
