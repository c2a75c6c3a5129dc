#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// A path, asset id or file name from outside that would leave its root folder; nothing was
// touched on disk.
class UnsafePathException : public SRException {
    SR_EXCEPTION_TYPE(UnsafePathException, SRException)
public:
    explicit UnsafePathException(QString message) : SRException(std::move(message)) {}
};

// The file system refused an operation (missing entry, no permission, disk full, locked file).
class FileSystemException : public SRException {
    SR_EXCEPTION_TYPE(FileSystemException, SRException)
public:
    explicit FileSystemException(QString message) : SRException(std::move(message)) {}
};

} // namespace sonorell
