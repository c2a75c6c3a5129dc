#include "common/widgets/dialogs/redirect_dialog.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/task_utils.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "platform/i_url_opener.h"

#include <QPointer>
#include <QUrl>

namespace sonorell {

QCoro::Task<void> RedirectDialog::show(
    QWidget* context, std::shared_ptr<ISRSIH> settings, std::shared_ptr<IUrlOpener> opener)
{
    auto handle = std::make_shared<QPointer<QWidget>>();
    auto* dialog = AttentionDialog::interrogative(
        QString::fromLatin1(DialogTexts::kRedirectMessage),
        [handle] { PopupDialogLayout::closeRouteOf(*handle, false); },
        [handle, settings, opener] {
            PopupDialogLayout::closeRouteOf(*handle, true);
            // Nobody waits for it: a failure reaches the central handler on its own.
            startDetached(redirectToShop(settings, opener));
        });
    *handle = dialog;
    auto closed = PopupDialogLayout::open(context, dialog);
    co_await std::move(closed);
}

QCoro::Task<void> RedirectDialog::redirectToShop(
    std::shared_ptr<ISRSIH> settings, std::shared_ptr<IUrlOpener> opener)
{
    const QString address = settings ? settings->getSync(SRSIKey::ShopUri) : QString();
    const QUrl url(address);
    if (!opener || !opener->canOpen(url) || !opener->open(url)) {
        throw SRException(QString::fromLatin1(kCouldNotLaunch) + address);
    }
    co_return;
}

} // namespace sonorell
