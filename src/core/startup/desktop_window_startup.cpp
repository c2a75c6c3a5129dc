/*
 * Waits for the window to be initialized before setting its size limit and turning maximizing off;
 * each step finishes before the next.
 */
#include "core/startup/desktop_window_startup.h"

namespace sonorell {

DesktopWindowStartup::DesktopWindowStartup(std::shared_ptr<IDesktopWindow> window)
    : m_window(std::move(window))
{
}

QCoro::Task<void> DesktopWindowStartup::start()
{
    co_await m_window->ensureInitialized();
    co_await m_window->setMaxWindowSize(QSize(kMaxWidth, kMaxHeight));
    co_await m_window->setAllowMaximize(false);
}

} // namespace sonorell
