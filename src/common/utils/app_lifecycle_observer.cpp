#include "common/utils/app_lifecycle_observer.h"

#include "common/utils/text_forms.h"
#include "utils/logger/logger.h"

#include <QGuiApplication>

namespace sonorell {

AppLifecycleObserver::AppLifecycleObserver(std::function<void()> onResume, QObject* parent)
    : AppLifecycleObserver(Callbacks { std::move(onResume), nullptr, nullptr }, parent)
{
}

AppLifecycleObserver::AppLifecycleObserver(Callbacks callbacks, QObject* parent)
    : QObject(parent), m_callbacks(std::move(callbacks))
{
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The connection ends with this object, so a closed screen is never called back.
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { didChangeAppLifecycleState(fromApplicationState(state)); });
    }
    // Qt reports no detached state of its own; quitting is the moment the application detaches.
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this,
                [this] { didChangeAppLifecycleState(AppLifecycleState::detached); });
    }
}

void AppLifecycleObserver::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (state == AppLifecycleState::detached) {
        // Quitting may be reported more than once; the shutdown runs once.
        if (m_detached) {
            return;
        }
        m_detached = true;
    }
    Logger().info(LogModule::general, QStringLiteral("App lifecycle changed: ") + textForm(state));
    if (m_callbacks.onStateChange) {
        m_callbacks.onStateChange(state);
    }
    if (state == AppLifecycleState::resumed && m_callbacks.onResume) {
        m_callbacks.onResume();
    }
    if (state == AppLifecycleState::detached && m_callbacks.onDetach) {
        m_callbacks.onDetach();
    }
}

AppLifecycleState AppLifecycleObserver::fromApplicationState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::inactive;
}

} // namespace sonorell
