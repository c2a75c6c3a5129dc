#include "common/widgets/dialogs/alert_dialogs.h"

#include "common/constants/main_colors.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "common/widgets/modal/modal_layer.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace sonorell {

namespace {

// An alert keeps this far from the window's sides and is at least this wide, as alerts are.
constexpr int kWindowInset = 40;
constexpr int kMinWidth = 280;
constexpr int kMaxWidth = 560;
constexpr int kActionGap = 16;

ModalRouteOptions alertOptions()
{
    ModalRouteOptions options;
    options.barrierDismissible = false;
    return options;
}

QCoro::Task<void> openAlert(QWidget* context, AlertDialog* dialog)
{
    ModalLayer* layer = ModalLayer::of(context);
    auto closed = layer->open(dialog, alertOptions());
    co_await std::move(closed);
}

// Closes the dialog's route, then runs the callback: the caller may open the next dialog at once.
std::function<void()> closingThen(
    const std::shared_ptr<QPointer<AlertDialog>>& dialog, std::function<void()> then)
{
    return [dialog, then = std::move(then)] {
        if (*dialog) {
            if (ModalRoute* route = ModalRoute::of(*dialog)) {
                route->close();
            }
        }
        if (then) {
            then();
        }
    };
}

QCoro::Task<void> showRetryAlert(QWidget* context, const QString& title, const QString& body,
    const QString& stayLabel, std::function<void()> onStay, std::function<void()> onRetry)
{
    auto handle = std::make_shared<QPointer<AlertDialog>>();
    auto* stay = new RoundTextButton({}, stayLabel, [onStay = std::move(onStay)] {
        if (onStay) {
            onStay();
        }
    });
    auto* retry
        = new GradientElevatedButton({}, QStringLiteral("Retry"), closingThen(handle, std::move(onRetry)));
    auto* dialog = new AlertDialog(title, body, { stay, dialogGap(kActionGap, 0), retry });
    *handle = dialog;
    co_await openAlert(context, dialog);
}

} // namespace

AlertDialog::AlertDialog(
    const QString& title, const QString& body, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent)
    , m_title(dialogText(title, 20, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter))
    , m_body(dialogText(body, 16, QFont::Normal, Qt::AlignLeft | Qt::AlignTop))
{
    setObjectName(QStringLiteral("alert_dialog"));
    m_title->setObjectName(QStringLiteral("alert_title"));
    m_body->setObjectName(QStringLiteral("alert_body"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 8);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addSpacing(16);
    column->addWidget(m_body);
    column->addSpacing(24);
    column->addWidget(centredRow(actions));
    column->addSpacing(8);
}

QSize AlertDialog::sizeHint() const
{
    const int available = parentWidget() ? parentWidget()->width() - 2 * kWindowInset : kMaxWidth;
    const int width = std::clamp(
        layout()->sizeHint().width(), std::min(kMinWidth, available), std::min(kMaxWidth, available));
    return { width,
        layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height() };
}

void AlertDialog::paintEvent(QPaintEvent*)
{
    paintDialogSurface(*this);
}

QCoro::Task<void> showNetworkErrorDialog(QWidget* context, const SRNetworkException& exception,
    std::function<void()> onCancel, std::function<void()> onRetry)
{
    const QString body = DialogTexts::networkErrorBody(exception);
    co_await showRetryAlert(context, QString::fromLatin1(DialogTexts::kNetworkErrorTitle), body,
        QStringLiteral("Cancel"), std::move(onCancel), std::move(onRetry));
}

QCoro::Task<void> showInternetErrorDialog(
    QWidget* context, std::function<void()> onContinue, std::function<void()> onRetry)
{
    co_await showRetryAlert(context, QString::fromLatin1(DialogTexts::kInternetErrorTitle),
        QString::fromLatin1(DialogTexts::kInternetErrorBody), QStringLiteral("Continue"),
        std::move(onContinue), std::move(onRetry));
}

QCoro::Task<bool> showOkAlert(QWidget* context, QString title, QString body)
{
    auto handle = std::make_shared<QPointer<AlertDialog>>();
    auto* button = new GradientElevatedButton({}, QStringLiteral("OK"), [handle] {
        if (*handle) {
            if (ModalRoute* route = ModalRoute::of(*handle)) {
                route->close(QVariant(true));
            }
        }
    });
    auto* dialog = new AlertDialog(title, body, { button });
    *handle = dialog;
    const std::optional<QVariant> result = co_await ModalLayer::of(context)->open(dialog, alertOptions());
    co_return result.has_value() && result->toBool();
}

QCoro::Task<void> showInsufficientStorageDialog(QWidget* context, DiskSpaceInfo diskSpaceInfo, bool exitApp)
{
    auto handle = std::make_shared<QPointer<AlertDialog>>();
    auto* button = new GradientElevatedButton(
        {}, exitApp ? QStringLiteral("Exit") : QStringLiteral("OK"), closingThen(handle, {}));
    auto* dialog = new AlertDialog(QString::fromLatin1(DialogTexts::kInsufficientStorageTitle),
        DialogTexts::insufficientStorageBody(diskSpaceInfo), { button });
    *handle = dialog;
    co_await openAlert(context, dialog);
    if (exitApp) {
        co_await Util::killApp();
    }
}

} // namespace sonorell
