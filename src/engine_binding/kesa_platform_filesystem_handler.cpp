/*
 * Hands the resource folder's path to the native file-system handler through one process-wide
 * object, built on first use, and raises an exception on failure.
 */
#include "engine_binding/kesa_platform_filesystem_handler.h"

#include "engine_binding/native/kesa_api_error_exception.h"

namespace sonorell {

KesaPlatformFilesystemHandler& KesaPlatformFilesystemHandler::instance()
{
    static KesaPlatformFilesystemHandler handler;
    return handler;
}

void KesaPlatformFilesystemHandler::setResourcesDirectory(const QString& path) const
{
    KesaApiErrorException::throwIfFailed(KesaApiOperation::filesystemHandlerSetResourcesDirectory,
                                         m_native.setResourcesDirectory(path));
}

} // namespace sonorell
