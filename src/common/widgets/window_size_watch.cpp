/*
 * Filters the events of two objects, the widget and its current window: the widget's show and
 * parent changes lead to a new lookup, the window's resizes run the action. Both roles may fall on
 * one object when the widget is its own window.
 */
#include "common/widgets/window_size_watch.h"

#include <QEvent>
#include <QWidget>

namespace sonorell {

WindowSizeWatch::WindowSizeWatch(QWidget* widget, std::function<void()> onResize)
    : QObject(widget)
    , m_widget(widget)
    , m_onResize(std::move(onResize))
{
    m_widget->installEventFilter(this);
    watchWindow();
}

bool WindowSizeWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) {
        watchWindow();
    }
    if (watched == m_window && event->type() == QEvent::Resize) {
        m_onResize();
    }
    // False lets the event go on to its receiver; the watch only listens.
    return false;
}

void WindowSizeWatch::watchWindow()
{
    QWidget* window = m_widget->window();
    if (window == m_window) {
        return;
    }
    // The widget's own filter stays: it tells when the widget moves on.
    if (m_window && m_window != m_widget) {
        m_window->removeEventFilter(this);
    }
    m_window = window;
    // Qt keeps one entry for a filter installed twice, so a widget that is its own window still
    // runs the action once per resize.
    m_window->installEventFilter(this);
}

} // namespace sonorell
