#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace sonorell {

// Runs an action on every resize of the window a widget lies in, for what follows the window's
// size rather than the widget's own (size classes, size hints, fonts): a layout made for one
// window size is made again for the next. The window is looked up again whenever the widget is
// shown or moves to another parent. The watch belongs to the widget and goes with it.
class WindowSizeWatch : public QObject {
public:
    WindowSizeWatch(QWidget* widget, std::function<void()> onResize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    QWidget* m_widget;
    std::function<void()> m_onResize;
    QPointer<QWidget> m_window;
};

} // namespace sonorell
