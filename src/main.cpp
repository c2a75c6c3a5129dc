#include "common/exception_handling/exception_handler.h"
#include "common/widgets/guarded_application.h"
#include "utils/logger/logger.h"

#include <QTimer>

#include <qcoro/qcorotask.h>

namespace {

// Until the start-up sequence exists the program only brings up the logger under the central
// exception handler, writes one line and leaves.
QCoro::Task<void> run()
{
    using namespace sonorell;
    co_await Logger::init(nullptr);
    Logger().info(LogModule::startup, QStringLiteral("Logger ready: ") + Logger::logPath());
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    // The handler exists before anything else so that even start-up failures reach it.
    sonorell::SRExceptionHandler& handler = sonorell::SRExceptionHandler::instance();
    sonorell::SRGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonorell"));
    QTimer::singleShot(0, &app, [&handler] { handler.runGuarded(run); });
    return QApplication::exec();
}
