#include "common/utils/app_lifecycle_observer.h"

#include "common/utils/text_forms.h"
#include "utils/logger/logger.h"

#include <QGuiApplication>

namespace sonorell {

AppLifecycleObserver::AppLifecycleObserver(std::function<void()> onResume, QObject* parent)
    : QObject(parent), m_onResume(std::move(onResume))
{
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The connection ends with this object, so a closed screen is never called back.
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { didChangeAppLifecycleState(fromApplicationState(state)); });
    }
}

void AppLifecycleObserver::didChangeAppLifecycleState(AppLifecycleState state)
{
    Logger().info(LogModule::general, QStringLiteral("App lifecycle changed: ") + textForm(state));
    if (state == AppLifecycleState::resumed && m_onResume) {
        m_onResume();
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
