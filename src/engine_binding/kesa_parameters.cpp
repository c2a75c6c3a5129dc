/*
 * Turns the native descriptors of a playback's parameters into KesaParameter objects, through
 * which single values are then set. The page playback overload only supplies the handle for the
 * one that does the work.
 */
#include "engine_binding/kesa_parameters.h"

#include "engine_binding/native/kesa_api_error_exception.h"
#include "engine_binding/playback/kesa_page_playback.h"

namespace sonorell {

KesaParameter::KesaParameter(QString name, KesaNativeParameter nativeParameter)
    : m_name(std::move(name)), m_nativeParameter(std::move(nativeParameter))
{
}

KesaNativeApiCallResult KesaParameter::setValue(double value) const { return m_nativeParameter.setValue(value); }

KesaParameters::KesaParameters(KesaNativeParameters nativeParameters)
    : m_nativeParameters(std::move(nativeParameters))
{
}

QList<KesaParameter> KesaParameters::getParameters(quint64 playbackHandle) const
{
    const auto native = m_nativeParameters.getParameters(playbackHandle);
    // Checked before the list is read, so a failed call is not mistaken for a playback without
    // parameters, which gives an empty list.
    KesaApiErrorException::throwIfFailed(KesaApiOperation::parametersGetParameters, native.result);
    QList<KesaParameter> parameters;
    parameters.reserve(native.value.size());
    for (const KesaNativeParameterDescriptor& descriptor : native.value) {
        // Each parameter gets a box made from its own descriptor's handle, so setValue needs no
        // playback handle.
        parameters.append(KesaParameter(descriptor.name, KesaNativeParameter(KesaNativeApiHandle::box(descriptor.handle))));
    }
    return parameters;
}

QList<KesaParameter> KesaParameters::getParameters(const KesaPagePlayback& playback) const
{
    return getParameters(static_cast<quint64>(playback.handle()));
}

} // namespace sonorell
