/*
 * Shows a brief message as a child widget laid over a window. showMessage replaces the bar already
 * there, schedules the new one's removal and places it. From then on the bar follows the window
 * through event filters: a resize places it again, and a sibling that is added, shown or restacked
 * makes it rise to the top.
 */
#include "common/widgets/dialogs/snack_bar.h"

#include "common/widgets/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace sonorell {

namespace {

constexpr int kMaxWidth = 600;

} // namespace

SnackBar::SnackBar(QWidget* window, const QString& text, Edge edge)
    : QWidget(window)
    , m_text(new QLabel(text))
    , m_edge(edge)
{
    setObjectName(QStringLiteral("snack_bar"));
    const AppTheme& theme = AppTheme::instance();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(14);
    m_text->setFont(font);
    m_text->setWordWrap(true);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, theme.snackBarText);
    m_text->setPalette(palette);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->addWidget(m_text);
    // Input to the window below goes on; the message only informs.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    // Siblings already present are watched from here; later ones are picked up through the
    // window's ChildAdded event.
    for (QObject* sibling : window->children()) {
        watchSibling(sibling);
    }
}

void SnackBar::stayOnTop()
{
    // A dialog that opens while the message shows would hide it, and the message was put up to be
    // read: it stays on top, where it takes no input. One already replaced stays out of the way.
    if (isVisible()) {
        raise();
    }
}

void SnackBar::watchSibling(QObject* sibling)
{
    // The bar is among the window's children itself and has to be left out: raising it changes its
    // own stacking order, which would otherwise call for another raise.
    if (sibling != this && sibling->isWidgetType()) {
        sibling->installEventFilter(this);
    }
}

SnackBar* SnackBar::current(QWidget* context)
{
    // Only direct children are searched, because a bar is always parented to the window itself.
    return context->window()->findChild<SnackBar*>(QString(), Qt::FindDirectChildrenOnly);
}

SnackBar* SnackBar::showMessage(QWidget* context, const QString& text, ITimeoutScheduler& scheduler,
    std::chrono::milliseconds duration, Edge edge)
{
    QWidget* window = context->window();
    if (SnackBar* previous = current(window)) {
        previous->hide();
        previous->deleteLater();
        // deleteLater only takes effect later in the event loop. Detaching the old bar at once
        // keeps current from finding it beside the new one.
        previous->setParent(nullptr);
    }
    auto* bar = new SnackBar(window, text, edge);
    // The timeout may fire after this bar was replaced and deleted. The guard is then null and the
    // newer bar is left alone.
    QPointer<SnackBar> guard(bar);
    bar->m_timeout = scheduler.schedule(duration, [guard] {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
    });
    // Placed before it is shown, so it does not appear first at a default position.
    bar->place();
    bar->QWidget::show();
    bar->raise();
    return bar;
}

QString SnackBar::text() const
{
    return m_text->text();
}

void SnackBar::place()
{
    QWidget* window = parentWidget();
    if (!window) {
        // A replaced bar has no parent until it is deleted, and so nothing to be placed in.
        return;
    }
    // At most 600 wide, less where the window cannot hold that plus a margin on both sides. In a
    // window 1000 wide with room for the margins, the bar is 600 wide and starts at 200.
    const int width = std::min(kMaxWidth, window->width() - 2 * kMargin);
    // Wrapped text grows taller as the bar narrows, so the height is asked for at this width; the
    // plain hint serves when the layout gives none.
    const int height
        = layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width) : sizeHint().height();
    const int top = m_edge == Edge::top ? kMargin : window->height() - kMargin - height;
    setGeometry((window->width() - width) / 2, top, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            place();
        } else if (event->type() == QEvent::ChildAdded) {
            watchSibling(static_cast<QChildEvent*>(event)->child());
            // A new child is stacked above the existing ones, so the bar has to rise again.
            stayOnTop();
        }
    } else if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show) {
        stayOnTop();
    }
    // The base filter consumes nothing, so the watched widgets still get their events.
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::instance().snackBarBackground);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

} // namespace sonorell
