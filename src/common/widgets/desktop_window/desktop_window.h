#pragma once

#include "core/i_desktop_window.h"

#include <QWidget>

#include <memory>

namespace sonorell {

// The program's one top-level window.
class DesktopWindow : public IDesktopWindow {
public:
    static constexpr const char* kObjectName = "sonorellWindow";

    DesktopWindow();
    ~DesktopWindow() override;

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> setMaxWindowSize(QSize size) override;
    QCoro::Task<void> setAllowMaximize(bool allow) override;

    // Shows the window on the current palette's background, at its opening size on its screen.
    void show();
    // The largest size within the window's maximum that fits the screen's free area.
    static QSize openingSize(QSize available, QSize maximum);
    // Null until ensureInitialized.
    QWidget* widget() const { return m_window.get(); }

private:
    QWidget& window();
    static void fitToScreen(QWidget& target);

    std::unique_ptr<QWidget> m_window;
};

} // namespace sonorell
