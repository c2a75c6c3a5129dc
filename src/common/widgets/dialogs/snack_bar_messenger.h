#pragma once

#include "common/widgets/dialogs/snack_bar.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>

namespace sonorell {

// Short messages over the bottom of a window, for actions that may outlive the screen that
// started them.
class SnackBarMessenger {
public:
    static constexpr const char* kTypeName = "SnackBarMessenger";

    explicit SnackBarMessenger(QWidget* window, ITimeoutScheduler& scheduler = defaultTimeoutScheduler());

    // Nothing is shown once the window is gone.
    void showSnackBar(const QString& text, std::chrono::milliseconds duration = SnackBar::kDuration);

private:
    QPointer<QWidget> m_window;
    ITimeoutScheduler& m_scheduler;
};

} // namespace sonorell
