#pragma once

#include "engine_binding/native/kesa_native_engine_control.h"

namespace sonorell {

// The engine's control object; it offers no operations of its own.
class KesaEngineControl {
public:
    explicit KesaEngineControl(KesaNativeEngineControl nativeControl) : m_nativeControl(nativeControl) {}

    const KesaNativeEngineControl& nativeControl() const { return m_nativeControl; }

private:
    KesaNativeEngineControl m_nativeControl;
};

} // namespace sonorell
