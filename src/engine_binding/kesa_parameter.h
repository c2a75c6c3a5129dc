#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"
#include "engine_binding/native/kesa_native_parameter.h"

#include <QString>

namespace sonorell {

// One named engine parameter of a page playback.
class KesaParameter {
public:
    KesaParameter(QString name, KesaNativeParameter nativeParameter);

    // The name as the engine reports it.
    const QString& name() const { return m_name; }

    // The code is handed back, never raised: callers ignore a parameter the engine refuses.
    KesaNativeApiCallResult setValue(double value) const;

    const KesaNativeParameter& nativeParameter() const { return m_nativeParameter; }

private:
    QString m_name;
    KesaNativeParameter m_nativeParameter;
};

} // namespace sonorell
