#include "core/startup/ui_binding_startup.h"

#include "common/exception_handling/base_exception.h"

#include <QGuiApplication>

namespace sonorell {

QCoro::Task<void> UiBindingStartup::start()
{
    // The entry creates the application object before the guarded run; without a GUI one no
    // window can exist, and nothing later would say why.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        throw SRException(
            QStringLiteral("The UI toolkit is not initialised: there is no GUI application object."));
    }
    co_return;
}

} // namespace sonorell
