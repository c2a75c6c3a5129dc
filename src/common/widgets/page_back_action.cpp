/*
 * Recognises a step back among events and runs a page's action for it through an event filter. The
 * filter sits on the page from construction and is added to the ancestors below its window
 * whenever the page shows. While the page is visible, a step back that reaches one of these
 * widgets is consumed there.
 */
#include "common/widgets/page_back_action.h"

#include "common/widgets/modal/modal_route.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace sonorell {

BackPress backPressOf(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (key.key() != Qt::Key_Escape) {
            return BackPress::none;
        }
        return key.isAutoRepeat() ? BackPress::repeat : BackPress::press;
    }
    case QEvent::MouseButtonPress:
        return static_cast<const QMouseEvent&>(event).button() == Qt::BackButton ? BackPress::press
                                                                                  : BackPress::none;
    default:
        return BackPress::none;
    }
}

PageBackAction* PageBackAction::install(QWidget* page, std::function<void()> action)
{
    return new PageBackAction(page, std::move(action));
}

PageBackAction::PageBackAction(QWidget* page, std::function<void()> action)
    : QObject(page)
    , m_page(page)
    , m_action(std::move(action))
{
    page->installEventFilter(this);
}

bool PageBackAction::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Filters on former ancestors are not removed when the page gets a new parent, so a widget no
    // longer above the page is passed over here.
    if (!widget || (widget != m_page && !widget->isAncestorOf(m_page))) {
        return false;
    }
    if (widget == m_page && event->type() == QEvent::Show) {
        // The page may lie inside a route page whose bar takes presses too: the back button
        // reaches the page's ancestors from there.
        for (QWidget* above = m_page->parentWidget(); above && !above->isWindow();
             above = above->parentWidget()) {
            // Showing the page again does not stack filters: Qt keeps one entry per filter object
            // and only moves it to the front.
            above->installEventFilter(this);
        }
        takeFocus();
        return false;
    }
    if (!m_page->isVisible()) {
        return false;
    }
    const BackPress press = backPressOf(*event);
    if (press == BackPress::none) {
        return false;
    }
    // A repeat is consumed too, without running the action; let through, it would go on to the
    // watched widget as a key press.
    event->accept();
    if (press == BackPress::press) {
        m_action();
    }
    return true;
}

void PageBackAction::takeFocus()
{
    // A control of the page keeps its focus, and so does a dialog open over the page.
    QWidget* focused = m_page->window()->focusWidget();
    // The window may remember a hidden widget as its focus; that one does not count, and the page
    // takes the focus from it.
    if (focused && focused->isVisible() && (m_page->isAncestorOf(focused) || ModalRoute::of(focused))) {
        return;
    }
    m_page->setFocus();
}

} // namespace sonorell
