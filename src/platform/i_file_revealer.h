#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Shows a file selected in the system's file manager; tests record.
class IFileRevealer {
public:
    static constexpr const char* kTypeName = "IFileRevealer";

    virtual ~IFileRevealer() = default;
    // Returns once the file manager was asked; what it makes of it is not awaited.
    virtual QCoro::Task<void> reveal(QString filePath) = 0;
};

} // namespace sonorell
