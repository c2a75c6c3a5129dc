/*
 * Frames pop-up dialogs and carries them through their route. The constructor stacks the title
 * over a column of children, open shows a dialog on the modal layer and suspends until its route
 * closes, and closeRouteOf, called from a widget inside, ends that wait with a value. Key presses
 * that the focused child leaves unaccepted travel up to the dialog, where Enter can press a chosen
 * button.
 */
#include "common/widgets/dialogs/popup_dialog_layout.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/button_base.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/modal/modal_layer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace sonorell {

namespace {

// The dialog's own paddings: the title's, and the content's above and below.
constexpr QMargins kTitlePadding { 24, 24, 24, 0 };
constexpr int kContentTop = 12;
constexpr int kContentBottom = 16;
constexpr double kCornerRadius = 4;

// The layer takes a blur radius; this one gives the sigma asked for.
constexpr double blurRadiusForSigma(double sigma)
{
    // Inverts sigma = 0.57735 * radius + 0.5. For the dialogs' sigma of 6 this gives 5.5 /
    // 0.57735, about 9.53. A sigma below 0.5 would give a negative radius.
    return (sigma - 0.5) / 0.57735;
}

} // namespace

PopupDialogLayout::PopupDialogLayout(
    DialogTitle* title, const QList<QWidget*>& children, QMargins margins, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_children(new QVBoxLayout())
    , m_margins(margins)
{
    setObjectName(QStringLiteral("popup_dialog_layout"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* titleBox = new QVBoxLayout();
    titleBox->setContentsMargins(kTitlePadding);
    titleBox->addWidget(title);
    column->addLayout(titleBox);
    // The caller's margins add to the fixed paddings above and below only. The default margins of
    // 40, 0, 40, 0 become 40 left, 12 top, 40 right and 16 bottom.
    m_children->setContentsMargins(
        margins.left(), kContentTop + margins.top(), margins.right(), kContentBottom + margins.bottom());
    m_children->setSpacing(0);
    column->addLayout(m_children);
    for (QWidget* child : children) {
        addChild(child);
    }
}

void PopupDialogLayout::addChild(QWidget* child)
{
    m_children->addWidget(child);
}

ModalRouteOptions PopupDialogLayout::routeOptions(bool barrierDismissible)
{
    ModalRouteOptions options;
    options.barrierDismissible = barrierDismissible;
    // Converted because the option is a radius while the constant is a sigma.
    options.backdropBlurRadius = blurRadiusForSigma(kBackdropSigma);
    return options;
}

QCoro::Task<std::optional<QVariant>> PopupDialogLayout::open(
    QWidget* context, QWidget* dialog, bool barrierDismissible, std::shared_ptr<const AppScope> scope)
{
    ModalLayer* layer = ModalLayer::of(context);
    const ModalRouteOptions options = routeOptions(barrierDismissible);
    auto result = layer->open(dialog, options, std::move(scope));
    // Suspends here until the route closes; the optional lets a close without a value be told from
    // one that carries a value.
    std::optional<QVariant> value = co_await std::move(result);
    co_return value;
}

void PopupDialogLayout::setEnterButton(ButtonBase* button)
{
    // Held by a QPointer, so a button deleted while the dialog is open reads as null and Enter is
    // then handled as if none were named.
    m_enterButton = button;
}

ButtonBase* PopupDialogLayout::enterButton() const
{
    return m_enterButton.data();
}

void PopupDialogLayout::keyPressEvent(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the keypad; both count.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || !m_enterButton) {
        // The base handling leaves the key free to travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key is one press: its repeats would send a name or a login again before the
    // first has closed the dialog.
    if (!event->isAutoRepeat()) {
        m_enterButton->activate();
    }
    // Repeats are accepted as well, though they press nothing, so that they do not reach the
    // widgets behind the dialog.
    event->accept();
}

void PopupDialogLayout::closeRouteOf(QWidget* inside, std::optional<QVariant> result)
{
    if (ModalRoute* route = ModalRoute::of(inside)) {
        route->close(std::move(result));
    }
}

QSize PopupDialogLayout::sizeHint() const
{
    // No inset from the window's edges: the dialog takes the whole width it is given.
    const int width = parentWidget() ? parentWidget()->width() : layout()->sizeHint().width();
    // Text that wraps makes the height depend on the width, so the layout is asked for the height
    // at the width actually used.
    const int height
        = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
    return { width, height };
}

void paintDialogSurface(QWidget& dialog)
{
    // Paints on the widget itself, so a dialog may call this only from within its own paintEvent.
    QPainter painter(&dialog);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MainColors::dark);
    painter.drawRoundedRect(QRectF(dialog.rect()), kCornerRadius, kCornerRadius);
}

void PopupDialogLayout::paintEvent(QPaintEvent*)
{
    paintDialogSurface(*this);
}

} // namespace sonorell
