#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

namespace sonorell {

// The plain window that tells the user why the program does not start. It needs nothing of the
// program's theme, so that it shows whenever the start ends, the earliest failures included.
class StartFailureWindow {
public:
    static constexpr const char* kObjectName = "startFailureWindow";
    static constexpr const char* kTitle = "Sonorell";

    // The window with its text, not shown yet.
    static std::unique_ptr<QMessageBox> create(const QString& text);
    // Shows it modal and returns once the user closed it.
    static void show(const QString& text);
};

} // namespace sonorell
