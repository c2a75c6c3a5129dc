#pragma once

#include "common/utils/enum_support.h"

#include <QObject>

#include <functional>

namespace sonorell {

SR_ENUM(AppLifecycleState, detached, resumed, inactive, hidden, paused)

// Watches the application's lifecycle for as long as its owner lives (give the screen as
// parent): logs every change, hands it to onStateChange, calls onResume when the application
// returns to the foreground and onDetach once when it quits.
class AppLifecycleObserver : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTypeName = "AppLifecycleObserver";

    struct Callbacks {
        std::function<void()> onResume;
        // Runs while the event loop is ending: it must finish its work before it returns.
        std::function<void()> onDetach;
        std::function<void(AppLifecycleState)> onStateChange;
    };

    explicit AppLifecycleObserver(std::function<void()> onResume, QObject* parent = nullptr);
    explicit AppLifecycleObserver(Callbacks callbacks, QObject* parent = nullptr);

    void didChangeAppLifecycleState(AppLifecycleState state);

    static AppLifecycleState fromApplicationState(Qt::ApplicationState state);

private:
    Callbacks m_callbacks;
    bool m_detached = false;
};

} // namespace sonorell
