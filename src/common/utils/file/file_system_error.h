#pragma once

#include "common/exception_handling/exceptions/file_exceptions.h"

#include <QString>

#include <system_error>

namespace sonorell {

// "<what>, path = '<path>' (OS Error: <text>, errno = <n>)" as a FileSystemException.
FileSystemException fileSystemError(const QString& what, const QString& path, std::error_code error = {});

} // namespace sonorell
