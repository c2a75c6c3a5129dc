#include "common/widgets/after_first_frame.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace sonorell {

namespace {

class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* widget, std::function<void()> call)
        : QObject(widget)
        , m_call(std::move(call))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_fired) {
            m_fired = true;
            auto* widget = static_cast<QWidget*>(watched);
            widget->removeEventFilter(this);
            // The call goes with the widget when the widget is gone before the next turn.
            QTimer::singleShot(0, widget, std::move(m_call));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_call;
    bool m_fired = false;
};

} // namespace

void runAfterFirstFrame(QWidget* widget, std::function<void()> call)
{
    if (!widget || !call) {
        return;
    }
    new FirstPaintWatcher(widget, std::move(call));
}

} // namespace sonorell
