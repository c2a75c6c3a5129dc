#pragma once

#include "common/utils/enum_support.h"

#include <QObject>

#include <functional>

namespace sonorell {

SR_ENUM(AppLifecycleState, detached, resumed, inactive, hidden, paused)

// Watches the application's lifecycle for as long as its owner lives (give the screen as
// parent): logs every change and calls onResume when the application returns to the foreground.
class AppLifecycleObserver : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTypeName = "AppLifecycleObserver";

    explicit AppLifecycleObserver(std::function<void()> onResume, QObject* parent = nullptr);

    void didChangeAppLifecycleState(AppLifecycleState state);

    static AppLifecycleState fromApplicationState(Qt::ApplicationState state);

private:
    std::function<void()> m_onResume;
};

} // namespace sonorell
