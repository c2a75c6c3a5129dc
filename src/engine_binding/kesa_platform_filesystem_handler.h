#pragma once

#include "engine_binding/native/kesa_native_platform_filesystem_handler.h"

#include <QString>

namespace sonorell {

// Where the engine finds its resource files.
class KesaPlatformFilesystemHandler {
public:
    static KesaPlatformFilesystemHandler& instance();

    // Raises KesaApiErrorException when the engine refuses the folder.
    void setResourcesDirectory(const QString& path) const;

private:
    KesaPlatformFilesystemHandler() = default;

    KesaNativePlatformFilesystemHandler m_native;
};

} // namespace sonorell
