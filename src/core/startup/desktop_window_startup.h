#pragma once

#include "core/i_desktop_window.h"
#include "core/i_startup.h"

#include <memory>

namespace sonorell {

// Prepares the desktop window: at most 1000 logical pixels wide (the soundboard's layout is made
// for that width), practically unbounded in height, and not maximizable.
class DesktopWindowStartup : public IStartup {
public:
    static constexpr int kMaxWidth = 1000;
    static constexpr int kMaxHeight = 32767;

    explicit DesktopWindowStartup(std::shared_ptr<IDesktopWindow> window);

    QCoro::Task<void> start() override;

private:
    std::shared_ptr<IDesktopWindow> m_window;
};

} // namespace sonorell
