#pragma once

#include <QSize>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The program's one desktop window as the start-up sees it; the widget layer implements it.
class IDesktopWindow {
public:
    static constexpr const char* kTypeName = "IDesktopWindow";

    virtual ~IDesktopWindow() = default;

    // Creates the window (not shown yet); the other calls need it.
    virtual QCoro::Task<void> ensureInitialized() = 0;
    // In logical pixels: the toolkit scales them by the screen's device pixel ratio itself.
    virtual QCoro::Task<void> setMaxWindowSize(QSize size) = 0;
    virtual QCoro::Task<void> setAllowMaximize(bool allow) = 0;
};

} // namespace sonorell
