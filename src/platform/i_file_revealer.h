#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Shows a file selected in the system's file manager; tests record.
class IFileRevealer {
public:
    static constexpr const char* kTypeName = "IFileRevealer";

    virtual ~IFileRevealer() = default;
    // Returns once the file manager was asked; what it makes of it is not awaited. False when
    // nothing on the system took the request, so the caller can name the file to the user.
    virtual QCoro::Task<bool> reveal(QString filePath) = 0;
};

} // namespace sonorell
