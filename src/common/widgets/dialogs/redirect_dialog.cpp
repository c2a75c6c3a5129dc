/*
 * Asks before leaving for the shop page, then opens it. The answer callbacks close the dialog's
 * route, and the one for yes also starts redirectToShop as a detached task, so show ends with the
 * dialog and not with the opening.
 */
#include "common/widgets/dialogs/redirect_dialog.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "common/widgets/dialogs/link_notice.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "platform/i_url_opener.h"

#include <QPointer>
#include <QUrl>

namespace sonorell {

QCoro::Task<void> RedirectDialog::show(
    QWidget* context, std::shared_ptr<ISRSIH> settings, std::shared_ptr<IUrlOpener> opener)
{
    // The callbacks are needed to build the dialog, so they share a holder that is filled just
    // after. Its QPointer turns null if the dialog is deleted first.
    auto handle = std::make_shared<QPointer<QWidget>>();
    // Taken from the context and not from the dialog, which has closed by the time the message is
    // shown.
    QPointer<QWidget> window = context ? context->window() : nullptr;
    auto* dialog = AttentionDialog::interrogative(
        QString::fromLatin1(DialogTexts::kRedirectMessage),
        [handle] { PopupDialogLayout::closeRouteOf(*handle, false); },
        [handle, settings, opener, window] {
            PopupDialogLayout::closeRouteOf(*handle, true);
            // Nobody waits for it: a failure reaches the central handler on its own.
            startDetached(redirectToShop(settings, opener, window));
        });
    *handle = dialog;
    auto closed = PopupDialogLayout::open(context, dialog);
    // The answer itself is dropped, since the callbacks have already acted on it.
    co_await std::move(closed);
}

QCoro::Task<void> RedirectDialog::redirectToShop(
    std::shared_ptr<ISRSIH> settings, std::shared_ptr<IUrlOpener> opener, QPointer<QWidget> window)
{
    const QString address = settings ? settings->getSync(SRSIKey::ShopUri) : QString();
    const QUrl url(address);
    // Covers a missing opener too; this early failure shows no message over the window.
    if (!opener || !opener->canOpen(url)) {
        throw SRException(QString::fromLatin1(kCouldNotLaunch) + address);
    }
    const UrlOpening opening = opener->open(url);
    SnackBarMessenger messenger(window);
    // Shown before the refusal is thrown below, so the user gets the address even when the opening
    // fails.
    LinkNotice::webPage().show(messenger, opening, address);
    if (opening == UrlOpening::refused) {
        throw SRException(QString::fromLatin1(kCouldNotLaunch) + address);
    }
    co_return;
}

} // namespace sonorell
