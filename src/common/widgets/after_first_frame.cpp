#include "common/widgets/after_first_frame.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"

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

void reportNotMounted()
{
    QTimer::singleShot(0, [] {
        SRExceptionHandler::instance().reportError(
            std::make_exception_ptr(SRException(QStringLiteral("Not mounted"))));
    });
}

// Watches until the call has run; the widget going first, before or after its first paint,
// becomes a report.
class MountedFirstPaintWatcher : public QObject {
public:
    MountedFirstPaintWatcher(QWidget* widget, std::function<void()> call)
        : QObject(widget)
        , m_call(std::move(call))
    {
        widget->installEventFilter(this);
    }

    ~MountedFirstPaintWatcher() override
    {
        if (!m_fired) {
            reportNotMounted();
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_fired) {
            m_fired = true;
            QPointer<QWidget> widget = static_cast<QWidget*>(watched);
            widget->removeEventFilter(this);
            QTimer::singleShot(0, [widget, call = std::move(m_call)] {
                if (!widget) {
                    reportNotMounted();
                    return;
                }
                call();
            });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_call;
    bool m_fired = false;
};

} // namespace

void runAfterFirstFrameIfMounted(QWidget* widget, std::function<void()> call)
{
    if (!widget || !call) {
        return;
    }
    new MountedFirstPaintWatcher(widget, std::move(call));
}

void runAfterFirstFrame(QWidget* widget, std::function<void()> call)
{
    if (!widget || !call) {
        return;
    }
    new FirstPaintWatcher(widget, std::move(call));
}

} // namespace sonorell
