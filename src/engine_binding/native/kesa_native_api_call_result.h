#pragma once

#include <QString>

#include <cstdint>

namespace sonorell {

// The result code of every engine-library function; the value is the code.
enum class KesaNativeApiCallResult : std::int32_t {
    success = 0,
    parameterInvalid = 1,
    operationFailed = 2,
    platformNotInitialized = 3,
    platformAlreadyInitialized = 4,
    audioDeviceNotFound = 5,
    audioDeviceInitFailed = 6,
    filesystemHandlerNotFound = 7,
    engineNotInitialized = 8,
    engineAlreadyInitialized = 9,
};

// "KesaNativeApiCallResult.<name>"; callers recognise these texts in error messages.
QString toString(KesaNativeApiCallResult result);

// Maps a returned code; a code outside 0 to 9 is no result and raises KesaException.
KesaNativeApiCallResult kesaNativeApiCallResultFromCode(std::int32_t code);

} // namespace sonorell
