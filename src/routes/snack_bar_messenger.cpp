/*
 * Passes a text on to SnackBar, skipping the call when the window is null or already deleted.
 */
#include "routes/snack_bar_messenger.h"

#include "common/widgets/dialogs/snack_bar.h"

namespace sonorell {

SnackBarMessenger::SnackBarMessenger(QWidget* window)
    : m_window(window)
{
}

void SnackBarMessenger::showSnackBar(const QString& text)
{
    if (m_window) {
        SnackBar::showMessage(m_window, text);
    }
}

} // namespace sonorell
