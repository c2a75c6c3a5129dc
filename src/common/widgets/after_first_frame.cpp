#include "common/widgets/after_first_frame.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"

#include <QCoreApplication>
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
        , m_widget(widget)
        , m_call(std::move(call))
        , m_reportGone(reportGone)
    {
        // A widget wholly covered by an opaque child is never painted itself; its frame is
        // painted when any part of it is, so paints of its descendants count too.
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~FirstPaintWatcher() override
    {
        if (!m_fired && m_reportGone) {
            reportNotMounted();
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_fired || !watched->isWidgetType() || m_widget.isNull()) {
            return false;
        }
        auto* painted = static_cast<QWidget*>(watched);
        if (painted == m_widget || m_widget->isAncestorOf(painted)) {
            m_fired = true;
            QPointer<QWidget> widget = m_widget;
            QCoreApplication::instance()->removeEventFilter(this);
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
    QPointer<QWidget> m_widget;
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
