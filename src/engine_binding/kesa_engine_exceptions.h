#pragma once

#include "engine_binding/native/kesa_exception.h"

namespace sonorell {

// The engine singleton was read before it was created or after it was cleared.
class KesaEngineNotCreatedException : public KesaException {
    SR_EXCEPTION_TYPE(KesaEngineNotCreatedException, KesaException)
};

// A second engine was created while one exists.
class KesaEngineAlreadyInstantiated : public KesaException {
    SR_EXCEPTION_TYPE(KesaEngineAlreadyInstantiated, KesaException)
};

} // namespace sonorell
