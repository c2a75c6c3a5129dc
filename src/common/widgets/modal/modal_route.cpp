#include "common/widgets/modal/modal_route.h"

#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/page_back_action.h"
#include "utils/bloc/bloc_base.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace sonorell {

namespace {

constexpr std::chrono::milliseconds kSheetEntrance { 250 };
// A sheet takes at most this share of the window's height, as a modal sheet does by default.
constexpr double kSheetMaxHeightShare = 9.0 / 16.0;

QCoro::Task<std::optional<QVariant>> awaitResult(
    Completion completion, std::shared_ptr<std::optional<QVariant>> result)
{
    co_await completion.wait();
    std::optional<QVariant> value = *result;
    co_return value;
}

} // namespace

ModalRouteOptions ModalRouteOptions::page()
{
    ModalRouteOptions options;
    options.barrierColor = Qt::transparent;
    options.placement = ModalPlacement::fullWindow;
    return options;
}

ModalRoute::ModalRoute(QWidget* content, ModalRouteOptions options,
    std::shared_ptr<const AppScope> openerScope, ModalLayer* layer)
    : QWidget(layer)
    , m_content(content)
    , m_options(options)
    , m_scope(std::make_shared<AppScope>(std::move(openerScope)))
    , m_result(std::make_shared<std::optional<QVariant>>())
    , m_entrance(kSheetEntrance, options.placement == ModalPlacement::bottomSheet ? 0 : 1)
{
    setFocusPolicy(Qt::StrongFocus);
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
    }
    m_entrance.onTick = [this] { placeContent(); };
    if (options.placement == ModalPlacement::bottomSheet) {
        m_entrance.animateTo(1, kSheetEntrance, Curves::fastOutSlowIn());
    }
}

ModalRoute::~ModalRoute()
{
    if (!m_closed) {
        close();
    }
}

ModalRoute* ModalRoute::of(const QWidget* inside)
{
    for (QWidget* widget = const_cast<QWidget*>(inside); widget; widget = widget->parentWidget()) {
        if (auto* route = qobject_cast<ModalRoute*>(widget)) {
            return route;
        }
    }
    return nullptr;
}

void ModalRoute::close(std::optional<QVariant> result)
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    *m_result = std::move(result);
    // Only what the route made itself ends with it; the opener's holders live on.
    for (const auto& holder : m_ownHolders) {
        holder->close();
    }
    m_ownHolders.clear();
    hide();
    Q_EMIT routeClosed();
    m_completion.finish();
}

void ModalRoute::dismiss()
{
    if (m_closed) {
        return;
    }
    if (m_content) {
        QCloseEvent request;
        QCoreApplication::sendEvent(m_content, &request);
        if (!request.isAccepted()) {
            return;
        }
    }
    close();
}

QCoro::Task<std::optional<QVariant>> ModalRoute::result() const
{
    return awaitResult(m_completion, m_result);
}

QRect ModalRoute::contentRect() const
{
    if (!m_content) {
        return {};
    }
    if (m_options.placement == ModalPlacement::fullWindow) {
        return rect();
    }
    const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSize());
    if (m_options.placement == ModalPlacement::bottomSheet) {
        const int height = std::min(hint.height(), static_cast<int>(this->height() * kSheetMaxHeightShare));
        return { 0, this->height() - height, width(), height };
    }
    const QSize size = hint.boundedTo(this->size());
    return { (width() - size.width()) / 2, (this->height() - size.height()) / 2, size.width(),
        size.height() };
}

void ModalRoute::placeContent()
{
    if (!m_content) {
        return;
    }
    QRect rect = contentRect();
    if (m_options.placement == ModalPlacement::bottomSheet) {
        // The sheet rises from below the window's bottom edge.
        rect.translate(0, static_cast<int>((1 - m_entrance.value()) * rect.height()));
    }
    m_content->setGeometry(rect);
    update();
}

bool ModalRoute::event(QEvent* event)
{
    // Content whose size hint changed (a message appeared, a label grew) is placed anew.
    if (event->type() == QEvent::LayoutRequest) {
        placeContent();
    }
    return QWidget::event(event);
}

void ModalRoute::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        painter.drawImage(rect(), m_backdrop);
    }
    painter.fillRect(rect(), m_options.barrierColor);
}

void ModalRoute::resizeEvent(QResizeEvent*)
{
    placeContent();
}

void ModalRoute::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The mouse's back button steps back, as Escape does; it reaches the route from the content
    // too, which leaves it alone.
    if (event->button() == Qt::BackButton) {
        m_barrierPressed = false;
        if (m_options.barrierDismissible) {
            dismiss();
        }
        return;
    }
    // Only presses on the barrier reach the route itself; the content takes its own.
    m_barrierPressed = event->button() == Qt::LeftButton;
}

void ModalRoute::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const bool tapped = m_barrierPressed && rect().contains(event->position().toPoint())
        && !(m_content && m_content->geometry().contains(event->position().toPoint()));
    m_barrierPressed = false;
    if (tapped && m_options.barrierDismissible) {
        dismiss();
    }
}

void ModalRoute::keyPressEvent(QKeyEvent* event)
{
    // The repeats of a held Escape are kept too: the press that opened the route may still be
    // down, and they would dismiss it at once.
    if (backPressOf(*event) == BackPress::press && m_options.barrierDismissible) {
        dismiss();
    }
    event->accept();
}

} // namespace sonorell
