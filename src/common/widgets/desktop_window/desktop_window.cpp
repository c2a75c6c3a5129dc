#include "common/widgets/desktop_window/desktop_window.h"

#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace sonorell {

namespace {

// Calls back on each event that can follow the window manager's framing of a window: its
// configure (move, resize) and its first expose.
class FrameWatch : public QObject {
public:
    FrameWatch(QWindow* window, std::function<void()> onEvent)
        : QObject(window)
        , m_onEvent(std::move(onEvent))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose) {
            m_onEvent();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEvent;
};

constexpr Qt::WindowStates kMaximizedOrFullScreen = Qt::WindowMaximized | Qt::WindowFullScreen;

// Undoes a maximized or full-screen state while the window may not be maximized. Some window
// managers (Openbox) maximize a window whatever its hints say; the window then keeps its width
// limit but sits at the screen's left edge, beside the bare desktop.
class MaximizeGuard : public QObject {
public:
    MaximizeGuard(QWidget* window, const bool& allowed)
        : QObject(window)
        , m_allowed(allowed)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && !m_allowed
            && (window->windowState() & kMaximizedOrFullScreen)) {
            // After the change has been handled: asking back within it would be overwritten.
            QTimer::singleShot(0, window, [window] {
                if (window->windowState() & kMaximizedOrFullScreen) {
                    window->setWindowState(window->windowState() & ~kMaximizedOrFullScreen);
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const bool& m_allowed;
};

} // namespace

DesktopWindow::DesktopWindow() = default;

DesktopWindow::~DesktopWindow() = default;

QCoro::Task<void> DesktopWindow::ensureInitialized()
{
    if (!m_window) {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QString::fromLatin1(kObjectName));
        m_window->setWindowTitle(QApplication::applicationName());
        // The title bar's own buttons are chosen one by one from here on.
        m_window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint);
        m_window->setMinimumSize(kMinimumSize);
        new MaximizeGuard(m_window.get(), m_allowMaximize);
    }
    co_return;
}

QCoro::Task<void> DesktopWindow::setMaxWindowSize(QSize size)
{
    window().setMaximumSize(size);
    co_return;
}

QCoro::Task<void> DesktopWindow::setAllowMaximize(bool allow)
{
    QWidget& target = window();
    target.setWindowFlag(Qt::WindowMaximizeButtonHint, allow);
    m_allowMaximize = allow;
    co_return;
}

void DesktopWindow::show()
{
    QWidget& target = window();
    QPalette palette = target.palette();
    palette.setColor(QPalette::Window, MainColors::dark);
    target.setPalette(palette);
    target.setAutoFillBackground(true);
    // Nothing of an earlier run is remembered: every start opens as large as the limits and the
    // screen allow, so the standard layout shows wherever the screen is big enough for it. The
    // window manager's frame has to fit as well; where it is not known once the window shows,
    // the window is fitted again as soon as it is.
    fitToScreen(target);
    target.show();
    fitToScreen(target);
    delete m_frameWatch.data();
    if (frameMargins(target).isNull() && target.windowHandle() != nullptr) {
        m_frameWatch = new FrameWatch(target.windowHandle(), [this] { fitOnceFramed(); });
    }
}

void DesktopWindow::bringToFront()
{
    if (!m_window || !m_window->isVisible()) {
        return;
    }
    if (m_window->isMinimized()) {
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    }
    m_window->raise();
    m_window->activateWindow();
}

void DesktopWindow::fitOnceFramed()
{
    if (!m_window || frameMargins(*m_window).isNull()) {
        return;
    }
    // Once only: later frames and moves are the person's to make. The fit waits until the window
    // manager's configure has been handled, which would otherwise set the old geometry again.
    if (QWindow* handle = m_window->windowHandle()) {
        handle->removeEventFilter(m_frameWatch);
    }
    m_frameWatch->deleteLater();
    m_frameWatch = nullptr;
    QTimer::singleShot(0, m_window.get(), [this] { fitToScreen(*m_window); });
}

void DesktopWindow::fitToScreen(QWidget& target)
{
    const QScreen* screen = target.screen();
    if (screen == nullptr) {
        return;
    }
    target.setGeometry(openingGeometry(
        screen->availableGeometry(), frameMargins(target), target.minimumSize(), target.maximumSize()));
}

QMargins DesktopWindow::frameMargins(const QWidget& window) const
{
    // The platform's own reading: the widget's frame geometry is refreshed only on its moves.
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

QSize DesktopWindow::openingSize(QSize available, QSize minimum, QSize maximum)
{
    return available.boundedTo(maximum).expandedTo(minimum).expandedTo(QSize(1, 1));
}

QRect DesktopWindow::openingGeometry(
    const QRect& available, const QMargins& frame, QSize minimum, QSize maximum)
{
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize size = openingSize(available.size() - frameSize, minimum, maximum);
    const int left = available.x() + (available.width() - size.width() - frameSize.width()) / 2;
    return { QPoint(std::max(available.x(), left) + frame.left(), available.y() + frame.top()), size };
}

QWidget& DesktopWindow::window()
{
    if (!m_window) {
        throw SRException(QStringLiteral("The desktop window is used before it was initialised."));
    }
    return *m_window;
}

} // namespace sonorell
