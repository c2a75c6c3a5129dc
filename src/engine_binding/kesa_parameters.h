#pragma once

#include "engine_binding/kesa_parameter.h"
#include "engine_binding/native/kesa_native_parameters.h"

#include <QList>

namespace sonorell {

class KesaPagePlayback;

// The parameters of one playback stack.
class KesaParameters {
public:
    explicit KesaParameters(KesaNativeParameters nativeParameters);

    // The playback's parameters in the engine's order; a failed call raises KesaApiErrorException.
    QList<KesaParameter> getParameters(quint64 playbackHandle) const;
    QList<KesaParameter> getParameters(const KesaPagePlayback& playback) const;

    const KesaNativeParameters& nativeParameters() const { return m_nativeParameters; }

private:
    KesaNativeParameters m_nativeParameters;
};

} // namespace sonorell
