#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The platform's folder picker. The core never shows it: screens ask for one through their
// scope, and tests answer in its place.
class IFolderPicker {
public:
    static constexpr const char* kTypeName = "IFolderPicker";

    virtual ~IFolderPicker() = default;

    // The chosen folder's path; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFolder(QString title) = 0;
};

} // namespace sonorell
