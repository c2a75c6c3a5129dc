/*
 * Turns the engine's raw integer codes into the result enum and the enum into text; one name table
 * supplies the texts and also sets the limit for valid codes.
 */
#include "engine_binding/native/kesa_native_api_call_result.h"

#include "engine_binding/native/kesa_exception.h"

#include <array>

namespace sonorell {

namespace {

// Indexed by the enum's value, so the order must match the enum: index 2 gives "operationFailed".
constexpr std::array<const char*, 10> kNames = {
    "success",
    "parameterInvalid",
    "operationFailed",
    "platformNotInitialized",
    "platformAlreadyInitialized",
    "audioDeviceNotFound",
    "audioDeviceInitFailed",
    "filesystemHandlerNotFound",
    "engineNotInitialized",
    "engineAlreadyInitialized",
};

} // namespace

QString toString(KesaNativeApiCallResult result)
{
    return QStringLiteral("KesaNativeApiCallResult.") +
           QString::fromLatin1(kNames.at(static_cast<std::size_t>(result)));
}

KesaNativeApiCallResult kesaNativeApiCallResultFromCode(std::int32_t code)
{
    // The table's size is the upper bound: 9 passes, 10 and -1 raise.
    if (code < 0 || code >= static_cast<std::int32_t>(kNames.size())) {
        throw KesaException(QStringLiteral("Invalid KesaNativeApiCallResult code: ") + QString::number(code));
    }
    return static_cast<KesaNativeApiCallResult>(code);
}

} // namespace sonorell
