/*
 * Passes each message to SnackBar::showMessage() with the stored scheduler; the QPointer turns
 * null when the window is destroyed, and messages are then dropped.
 */
#include "common/widgets/dialogs/snack_bar_messenger.h"

#include "common/widgets/dialogs/snack_bar.h"

namespace sonorell {

SnackBarMessenger::SnackBarMessenger(QWidget* window, ITimeoutScheduler& scheduler)
    : m_window(window)
    , m_scheduler(scheduler)
{
}

void SnackBarMessenger::showSnackBar(const QString& text, std::chrono::milliseconds duration)
{
    if (m_window) {
        SnackBar::showMessage(m_window, text, m_scheduler, duration);
    }
}

} // namespace sonorell
