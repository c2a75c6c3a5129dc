/*
 * Lays the pages side by side, each as large as the view, and turns them by mouse drags caught
 * with an event filter on the pages and their child widgets. A drag moves the controller, whose
 * offsetChanged comes back to place the pages and to send the scroll and page signals. While the
 * button is down m_pressed holds back the end of the scroll, which then comes from the release or
 * from the end of the settling animation.
 */
#include "common/widgets/tabs/page_view.h"

#include "common/widgets/slider/sr_slider.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>

#include <cmath>

namespace sonorell {

PageView::PageView(PageController* controller, QWidget* parent)
    : QWidget(parent)
{
    installEventFilter(this);
    setController(controller);
}

PageView::~PageView() = default;

void PageView::setController(PageController* controller)
{
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
    }
    m_controller = controller;
    if (m_controller) {
        connect(m_controller, &PageController::offsetChanged, this, &PageView::onOffsetChanged);
        connect(m_controller, &PageController::animationEnded, this, &PageView::endScroll);
        // Without pages a viewport would clamp away the page the controller opens at.
        if (!m_pages.empty()) {
            m_controller->setViewport(width(), static_cast<int>(m_pages.size()));
        }
        m_currentPage = m_controller->nearestPage();
    }
    layoutPages();
}

void PageView::setPages(const std::vector<QWidget*>& pages)
{
    m_pages = pages;
    for (QWidget* page : m_pages) {
        // setParent hides a widget, so each page needs the show() below. Installing the same
        // filter twice does not make it run twice.
        page->setParent(this);
        watch(page);
        page->show();
    }
    if (m_controller) {
        m_controller->setViewport(width(), static_cast<int>(m_pages.size()));
        m_currentPage = m_controller->nearestPage();
    }
    layoutPages();
}

void PageView::watch(QWidget* widget)
{
    // Drags start anywhere on a page, also over its controls.
    widget->installEventFilter(this);
    // Reaches every widget already below the page. Later children are caught by ChildAdded in
    // eventFilter, and as they get the filter too, so are children added to them.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void PageView::resizeEvent(QResizeEvent*)
{
    if (m_controller) {
        m_controller->setViewport(width(), static_cast<int>(m_pages.size()));
    }
    layoutPages();
}

void PageView::layoutPages()
{
    const double offset = m_controller ? m_controller->offset() : 0;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // With a width of 400 and an offset of 600, page 0 lies at -600, page 1 at -200 and page 2
        // at 200.
        const int x = static_cast<int>(std::lround(static_cast<double>(i) * width() - offset));
        m_pages[i]->setGeometry(x, 0, width(), height());
    }
}

void PageView::onOffsetChanged()
{
    layoutPages();
    if (!m_controller) {
        return;
    }
    if (!m_scrolling) {
        m_scrolling = true;
        Q_EMIT scrollNotification(ScrollNotificationKind::start);
    }
    Q_EMIT scrollNotification(ScrollNotificationKind::update);
    const int nearest = m_controller->nearestPage();
    if (nearest != m_currentPage) {
        m_currentPage = nearest;
        Q_EMIT pageChanged(nearest);
    }
    // A jump with neither a drag nor an animation behind it has nothing left to end it, so it ends
    // here.
    if (!m_pressed && !m_controller->isAnimating()) {
        endScroll();
    }
}

void PageView::endScroll()
{
    if (m_scrolling && !m_pressed) {
        m_scrolling = false;
        Q_EMIT scrollNotification(ScrollNotificationKind::end);
    }
}

bool PageView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
            child->installEventFilter(this);
        }
        return false;
    }
    // A slider's own horizontal drag wins over turning the page.
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<SRSlider*>(watched) != nullptr) {
        // Skipping the press is enough: m_pressed stays false, and the moves that follow do
        // nothing here.
        return false;
    }
    return handleMouse(event);
}

bool PageView::handleMouse(QEvent* event)
{
    if (!m_controller) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        m_pressed = true;
        m_dragging = false;
        // Positions are taken in the view's own coordinates, because the event's local ones belong
        // to the widget under the mouse, which moves along with the drag.
        m_pressPos = m_lastPos = mapFromGlobal(mouse->globalPosition());
        m_dragStartPage = m_controller->nearestPage();
        // m_pressed is already set, so an animationEnded sent by this stop does not end the
        // scroll.
        m_controller->stopAnimation();
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton)) {
            return false;
        }
        const QPointF pos = mapFromGlobal(mouse->globalPosition());
        if (!m_dragging) {
            // Until the mouse has gone this far the events pass on, so controls on the page still
            // get their clicks.
            if (std::abs(pos.x() - m_pressPos.x()) < QApplication::startDragDistance()) {
                return false;
            }
            m_dragging = true;
        }
        m_controller->dragBy(pos.x() - m_lastPos.x());
        m_lastPos = pos;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed) {
            return false;
        }
        m_pressed = false;
        const bool wasDragging = m_dragging;
        m_dragging = false;
        if (!wasDragging) {
            return false;
        }
        // A drag of a fifth of the view turns the page; a shorter one springs back.
        const double moved = m_controller->page() - m_dragStartPage;
        // From page 1, a release at 1.25 goes up to 2, one at 0.7 goes down to 0, and one at 1.1
        // returns to 1. A drag from 1 to 2.3 goes on to 3.
        int target = static_cast<int>(m_dragStartPage);
        if (moved > 0.2) {
            target = static_cast<int>(std::ceil(m_controller->page()));
        } else if (moved < -0.2) {
            target = static_cast<int>(std::floor(m_controller->page()));
        }
        m_controller->animateToPage(target, kSettleDuration, Curves::easeInOut());
        if (!m_controller->isAnimating()) {
            endScroll();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace sonorell
