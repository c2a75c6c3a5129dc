/*
 * Passes the platform its resources folder in one stateless call returning a result code.
 */
#pragma once

#include "engine_binding/native/kesa_native_api_call_result.h"

#include <QString>

namespace sonorell {

class KesaNativePlatformFilesystemHandler {
public:
    KesaNativeApiCallResult setResourcesDirectory(const QString& path) const;
};

} // namespace sonorell
