#include "common/widgets/modal/modal_layer.h"

#include "common/widgets/painting/blur.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace sonorell {

ModalLayer::ModalLayer(QWidget* host)
    : QWidget(host)
    , m_host(host)
{
    setObjectName(QStringLiteral("modal_layer"));
    setGeometry(host->rect());
    host->installEventFilter(this);
    hide();
}

ModalLayer::~ModalLayer()
{
    // Routes still open end with the window and tell their openers; the layer is no longer there
    // to take them off its stack.
    for (const auto& route : m_routes) {
        if (route) {
            disconnect(route, nullptr, this, nullptr);
        }
    }
    if (m_filtering) {
        qApp->removeEventFilter(this);
    }
}

ModalLayer* ModalLayer::of(QWidget* inside)
{
    QWidget* window = inside->window();
    if (auto* layer = window->findChild<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly)) {
        return layer;
    }
    return new ModalLayer(window);
}

ModalRoute* ModalLayer::push(
    QWidget* content, ModalRouteOptions options, std::shared_ptr<const AppScope> openerScope)
{
    QImage backdrop;
    if (options.backdropBlurRadius > 0 && m_host) {
        // What lies below now, the lower routes included, blurred once.
        backdrop = blurredGrab(m_host, blurSigma(options.backdropBlurRadius));
    }
    auto* route = new ModalRoute(content, options, std::move(openerScope), this);
    route->setBackdrop(std::move(backdrop));
    route->setGeometry(rect());
    m_routes.emplace_back(route);
    connect(route, &ModalRoute::routeClosed, this, [this, route] { removeRoute(route); });
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    show();
    raise();
    route->show();
    route->raise();
    if (content) {
        content->setFocus();
    } else {
        route->setFocus();
    }
    Q_EMIT routesChanged();
    return route;
}

QCoro::Task<std::optional<QVariant>> ModalLayer::open(
    QWidget* content, ModalRouteOptions options, std::shared_ptr<const AppScope> openerScope)
{
    QPointer<ModalRoute> route = push(content, options, std::move(openerScope));
    auto result = route->result();
    std::optional<QVariant> value = co_await std::move(result);
    co_return value;
}

ModalRoute* ModalLayer::topRoute() const
{
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        if (*it && !(*it)->isClosed()) {
            return it->data();
        }
    }
    return nullptr;
}

void ModalLayer::removeRoute(ModalRoute* route)
{
    m_routes.erase(std::remove_if(m_routes.begin(), m_routes.end(),
                       [route](const QPointer<ModalRoute>& entry) { return !entry || entry == route; }),
        m_routes.end());
    route->deleteLater();
    if (ModalRoute* top = topRoute()) {
        top->setFocus();
    } else {
        hide();
        if (m_filtering) {
            qApp->removeEventFilter(this);
            m_filtering = false;
        }
    }
    Q_EMIT routesChanged();
}

bool ModalLayer::blocks(QObject* receiver, QEvent* event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        break;
    default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !m_host || widget->window() != m_host->window()) {
        return false;
    }
    ModalRoute* top = topRoute();
    if (!top) {
        return false;
    }
    return widget != top && !top->isAncestorOf(widget);
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        setGeometry(m_host->rect());
        for (const auto& route : m_routes) {
            if (route) {
                route->setGeometry(rect());
            }
        }
        return false;
    }
    if (!blocks(watched, event)) {
        return false;
    }
    // A key meant for the top route whose focus strayed out of it (a focused control inside hid, and
    // the focus moved on to what lies below): the route takes the focus and the key, so Escape
    // still leaves it.
    // Once only: a key the route leaves goes on to its parent, this layer, which would hand it on
    // again.
    static bool handingOn = false;
    if (event->type() == QEvent::KeyPress && !handingOn) {
        if (ModalRoute* top = topRoute()) {
            handingOn = true;
            top->setFocus();
            QCoreApplication::sendEvent(top, event);
            handingOn = false;
        }
    }
    return true;
}

} // namespace sonorell
