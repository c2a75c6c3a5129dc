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

void reportNotMounted()
{
    QTimer::singleShot(0, [] {
        SRExceptionHandler::instance().reportError(
            std::make_exception_ptr(SRException(QStringLiteral("Not mounted"))));
    });
}

// Watches for the widget's first paint, then runs the call on the next turn. With `reportGone`,
// a widget that goes before the call could run, painted or not, becomes a report instead;
// otherwise the call just goes with the widget.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* widget, std::function<void()> call, bool reportGone)
        : QObject(widget)
        , m_call(std::move(call))
        , m_reportGone(reportGone)
    {
        widget->installEventFilter(this);
    }

    ~FirstPaintWatcher() override
    {
        if (!m_fired && m_reportGone) {
            reportNotMounted();
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_fired) {
            m_fired = true;
            QPointer<QWidget> widget = static_cast<QWidget*>(watched);
            widget->removeEventFilter(this);
            QTimer::singleShot(0, [widget, call = std::move(m_call), reportGone = m_reportGone] {
                if (widget) {
                    call();
                } else if (reportGone) {
                    reportNotMounted();
                }
            });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_call;
    bool m_reportGone;
    bool m_fired = false;
};

} // namespace

void runAfterFirstFrameIfMounted(QWidget* widget, std::function<void()> call)
{
    if (!widget || !call) {
        return;
    }
    new FirstPaintWatcher(widget, std::move(call), true);
}

void runAfterFirstFrame(QWidget* widget, std::function<void()> call)
{
    if (!widget || !call) {
        return;
    }
    new FirstPaintWatcher(widget, std::move(call), false);
}

} // namespace sonorell
