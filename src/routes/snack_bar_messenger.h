#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace sonorell {

// Short messages over the bottom of a window, for actions that may outlive the screen that
// started them.
class SnackBarMessenger {
public:
    static constexpr const char* kTypeName = "SnackBarMessenger";

    explicit SnackBarMessenger(QWidget* window);

    // Nothing is shown once the window is gone.
    void showSnackBar(const QString& text);

private:
    QPointer<QWidget> m_window;
};

} // namespace sonorell
