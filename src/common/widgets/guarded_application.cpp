/*
 * Passes each event on to Qt's own dispatch; when a handler throws, the exception is reported and
 * the event answered with false, as if unhandled, so the loop goes on.
 */
#include "common/widgets/guarded_application.h"

#include "common/exception_handling/exception_handler.h"

namespace sonorell {

SRGuardedApplication::SRGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool SRGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        SRExceptionHandler::instance().reportError(std::current_exception(),
                                                   QStringLiteral("Exception in a Qt Widgets event handler"));
        return false;
    }
}

} // namespace sonorell
