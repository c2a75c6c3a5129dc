#include "common/widgets/desktop_window/desktop_window.h"

#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>

namespace sonorell {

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
    // screen allow, so the standard layout shows wherever the screen is big enough for it. Once
    // shown, the window manager's frame is known and has to fit as well.
    fitToScreen(target);
    target.show();
    fitToScreen(target);
}

void DesktopWindow::fitToScreen(QWidget& target)
{
    const QScreen* screen = target.screen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize frame = target.frameGeometry().size() - target.size();
    const QSize size = openingSize(available.size() - frame, target.maximumSize());
    target.resize(size);
    target.move(available.x() + (available.width() - size.width() - frame.width()) / 2, available.y());
}

QSize DesktopWindow::openingSize(QSize available, QSize maximum)
{
    return available.boundedTo(maximum).expandedTo(QSize(1, 1));
}

QWidget& DesktopWindow::window()
{
    if (!m_window) {
        throw SRException(QStringLiteral("The desktop window is used before it was initialised."));
    }
    return *m_window;
}

} // namespace sonorell
