/*
 * Keeps a button looking pressed for as long as the popup it opened is alive. The end of a press
 * marks the cubit as pressed and starts a detached coroutine, which awaits the popup's task and
 * resets the cubit on its way out. The decoration picks its shadow from the pressed state.
 */
#include "common/widgets/buttons/popup_button.h"

#include "common/constants/main_colors.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/button_shadows.h"

#include <QPointer>

namespace sonorell {

namespace {

// Both parameters are taken by value, so they live in the coroutine's frame and outlast a button
// destroyed while its popup is open.
QCoro::Task<void> openPopup(QPointer<ButtonCubit> flag, std::function<QCoro::Task<void>()> onPressed)
{
    // The popup's own errors still go to the detached-task sink; the flag is cleared either way.
    struct Clear {
        QPointer<ButtonCubit> flag;
        ~Clear()
        {
            // Null once the cubit has been destroyed during the popup; there is nothing left to
            // reset then.
            if (flag) {
                flag->tapCancel();
            }
        }
    } clear { flag };
    QCoro::Task<void> popup = onPressed();
    co_await std::move(popup);
}

} // namespace

PopupButton::PopupButton(
    const QString& key, QWidget* child, std::function<QCoro::Task<void>()> onPressed, QWidget* parent)
    : ButtonBase(key, Holders::pressedAndHover, HoverDimming::filter, parent)
    , m_onPressed(std::move(onPressed))
{
    setContent(child);
}

BoxDecoration PopupButton::bodyDecoration() const
{
    BoxDecoration decoration;
    decoration.color = MainColors::middle1;
    decoration.borderRadius = BorderRadius::circular(25);
    decoration.boxShadow = isPressed() ? ButtonShadows::popupActive() : ButtonShadows::popupInactive();
    return decoration;
}

void PopupButton::pressEnded()
{
    if (m_onPressed) {
        // Marked before the task starts: QCoro tasks run at once, so a popup ending without
        // suspending would otherwise be reset first and then left sunken.
        buttonCubit()->tapDown();
        startDetached(openPopup(QPointer<ButtonCubit>(buttonCubit()), m_onPressed));
    }
}

} // namespace sonorell
