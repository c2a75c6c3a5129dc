/*
 * Shows the soundboard's messages over a screen it does not own, as a snack bar or as a pop-up
 * with an OK button. The pop-up runs as a detached coroutine, so neither call waits for the user.
 */
#include "features/soundboard/view/soundboard_messages.h"

#include "common/utils/task_utils.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/snack_bar.h"

#include <QLabel>

namespace sonorell {

namespace {

QCoro::Task<void> openDialog(QWidget* screen, QWidget* dialog)
{
    // The returned task is awaited here, so the coroutine stays alive until that task finishes.
    auto closed = PopupDialogLayout::open(screen, dialog);
    co_await std::move(closed);
}

} // namespace

SoundboardMessages::SoundboardMessages(QWidget* screen)
    : m_screen(screen)
{
}

void SoundboardMessages::showSnackBar(const QString& text)
{
    if (m_screen) {
        SnackBar::showMessage(m_screen, text);
    }
}

void SoundboardMessages::showErrorDialog(const QString& title, const QString& text)
{
    if (!m_screen) {
        return;
    }
    // The OK callback is made before the dialog it closes, so it captures a shared slot that is
    // filled in once the dialog exists.
    auto handle = std::make_shared<QPointer<QWidget>>();
    auto* dialog = new AttentionDialog(dialogText(text, 14, QFont::Normal),
        { new RoundTextButton(
            {}, QStringLiteral("OK"), [handle] { PopupDialogLayout::closeRouteOf(*handle); }) },
        title, true);
    dialog->setObjectName(QStringLiteral("soundboard_error_dialog"));
    *handle = dialog;
    startDetached(openDialog(m_screen, dialog));
}

} // namespace sonorell
