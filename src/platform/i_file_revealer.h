#pragma once

#include "platform/url_opening.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Shows a file selected in the system's file manager; tests record.
class IFileRevealer {
public:
    static constexpr const char* kTypeName = "IFileRevealer";

    virtual ~IFileRevealer() = default;
    // Returns once the file manager was asked; what it makes of it is not awaited. Anything but
    // opened leaves the caller to name the file to the user: nothing took the request, or a
    // launcher did that cannot tell whether anything showed it.
    virtual QCoro::Task<UrlOpening> reveal(QString filePath) = 0;
};

} // namespace sonorell
