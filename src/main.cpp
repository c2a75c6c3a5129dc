#include "common/exception_handling/base_exception.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QApplication>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <exception>

namespace {

// Until the start-up sequence exists the program only brings up the logger and the contract
// plumbing, writes one line and leaves.
QCoro::Task<int> runStartup()
{
    using namespace sonorell;
    Contracts::setThrowEnabled(false);
    co_await Logger::init(nullptr);
    Logger().info(LogModule::startup, QStringLiteral("Logger ready: ") + Logger::logPath());
    co_return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonorell"));
    int exitCode = 0;
    QTimer::singleShot(0, &app, [&]() -> QCoro::Task<void> {
        try {
            exitCode = co_await runStartup();
        } catch (...) {
            std::fprintf(stderr, "%s\n", sonorell::errorText(std::current_exception()).toUtf8().constData());
            exitCode = 1;
        }
        QApplication::exit(exitCode);
    });
    return QApplication::exec() == 0 ? exitCode : 1;
}
