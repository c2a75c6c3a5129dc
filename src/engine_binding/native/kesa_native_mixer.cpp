// The wrappers of the stack's channel strip and parameters.
#include "engine_binding/native/kesa_native_api.h"
#include "engine_binding/native/kesa_native_channel_strip.h"
#include "engine_binding/native/kesa_native_parameter.h"
#include "engine_binding/native/kesa_native_parameters.h"
#include "engine_binding/native/kesa_native_scope.h"

namespace sonorell {

// The strip's handle is read from the box at the moment of the call, while the playback handle
// comes from the caller. The volume is narrowed to a 32-bit float and passed on without a range
// check.
KesaNativeApiCallResult KesaNativeChannelStrip::setVolume(quint64 playback, double volume,
                                                          std::uint32_t fadeTimeMs) const
{
    return kesaNativeApiCallResultFromCode(kesa_entry::KesaChannelStrip_SetVolume()(
        static_cast<KesaHandle>(m_handle->handle()), static_cast<KesaHandle>(playback), static_cast<float>(volume),
        fadeTimeMs));
}

// The layer index goes to the engine as given; it is not compared with a layer count here.
KesaNativeApiCallResult KesaNativeChannelStrip::setLayerVolume(quint64 playback, std::uint32_t layerIndex,
                                                               double volume) const
{
    return kesaNativeApiCallResultFromCode(kesa_entry::KesaChannelStrip_SetLayerVolume()(
        static_cast<KesaHandle>(m_handle->handle()), static_cast<KesaHandle>(playback), layerIndex,
        static_cast<float>(volume), 0));
}

// Only the parameter's own handle is passed, with no playback handle beside it.
KesaNativeApiCallResult KesaNativeParameter::setValue(double value) const
{
    return kesaNativeApiCallResultFromCode(
        kesa_entry::KesaParameter_SetValue()(static_cast<KesaHandle>(m_handle->handle()), static_cast<float>(value)));
}

// The engine fills one cell with a pointer to its array and the other with the count. Names are
// decoded into QStrings, so the returned list does not depend on the engine's memory.
KesaNativeResult<QList<KesaNativeParameterDescriptor>> KesaNativeParameters::getParameters(quint64 playback) const
{
    KesaNativeScope scope;
    auto* descriptors = scope.cell<const KesaNativeApiParameterDescriptor*>(nullptr);
    auto* count = scope.cell<std::int32_t>(0);
    const auto result = kesaNativeApiCallResultFromCode(kesa_entry::KesaParameters_GetParameters()(
        static_cast<KesaHandle>(m_handle->handle()), static_cast<KesaHandle>(playback), descriptors, count));
    QList<KesaNativeParameterDescriptor> parameters;
    // A failed call or a null array gives an empty list, so callers need the result code to tell
    // failure from a playback without parameters.
    if (result == KesaNativeApiCallResult::success && *descriptors != nullptr) {
        // A count of zero or less appends nothing.
        for (std::int32_t i = 0; i < *count; ++i) {
            const KesaNativeApiParameterDescriptor& descriptor = (*descriptors)[i];
            parameters.append({kesaDecodeUtf8(descriptor.name), static_cast<quint64>(descriptor.handle)});
        }
    }
    return {result, parameters};
}

} // namespace sonorell
