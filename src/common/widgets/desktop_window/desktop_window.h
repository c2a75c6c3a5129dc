#pragma once

#include "core/i_desktop_window.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

namespace sonorell {

// The program's one top-level window.
class DesktopWindow : public IDesktopWindow {
public:
    static constexpr const char* kObjectName = "sonorellWindow";
    // The smallest window in which the board's small layout shows every control whole and apart
    // from the others, the wheel at a size a game master can still aim at.
    static constexpr QSize kMinimumSize { 360, 560 };

    DesktopWindow();
    ~DesktopWindow() override;

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> setMaxWindowSize(QSize size) override;
    QCoro::Task<void> setAllowMaximize(bool allow) override;

    // Shows the window on the current palette's background, at its opening size on its screen.
    void show();
    // Brings the shown window to the front and gives it the keyboard, out of the task bar where it
    // was minimized; a window not shown yet shows itself once the start is done.
    void bringToFront();
    // The largest size within the window's limits that fits the screen's free area.
    static QSize openingSize(QSize available, QSize minimum, QSize maximum);
    // The window's own area (without the frame) at its opening size, its frame centred in the
    // free area and at its top.
    static QRect openingGeometry(const QRect& available, const QMargins& frame, QSize minimum, QSize maximum);
    // Null until ensureInitialized.
    QWidget* widget() const { return m_window.get(); }

protected:
    // The window manager's frame around the window; none until the window manager has framed it,
    // which on X11 happens only after the window shows.
    virtual QMargins frameMargins(const QWidget& window) const;

private:
    QWidget& window();
    void fitToScreen(QWidget& target);
    void fitOnceFramed();

    // Whether the window may be maximized or made full screen; a window manager that does either
    // against the window's hints is undone.
    bool m_allowMaximize = true;
    std::unique_ptr<QWidget> m_window;
    // Watches the shown window until its frame is known.
    QPointer<QObject> m_frameWatch;
};

} // namespace sonorell
