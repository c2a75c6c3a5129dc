/*
 * Starts a second copy of the program and then ends this one through Util::killApp. restartApp
 * takes the launcher set by setProgramLauncher, or builds a default one that passes this process
 * id to the copy in its environment; a mutex guards the launcher the two methods share.
 */
#include "common/utils/app_restart.h"

#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QProcess>

#include <mutex>

namespace sonorell {

namespace {

struct Launcher {
    std::mutex mutex;
    AppRestart::ProgramLauncher launch;
};

Launcher& launcher()
{
    static Launcher instance;
    return instance;
}

} // namespace

QCoro::Task<void> AppRestart::restartApp()
{
    ProgramLauncher launch;
    {
        // The launcher is copied under the lock and called after its release, so a launcher may
        // itself call setProgramLauncher without a deadlock.
        std::lock_guard lock(launcher().mutex);
        launch = launcher().launch;
    }
    if (!launch) {
        launch = [](const QString& program, const QStringList& arguments) {
            QProcess process;
            process.setProgram(program);
            process.setArguments(arguments);
            // This program still holds the profile while the new copy starts.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(
                QString::fromLatin1(kRestartVariable), QString::number(QCoreApplication::applicationPid()));
            process.setProcessEnvironment(environment);
            return process.startDetached();
        };
    }
    // The path comes from here, so the first entry of arguments(), the program's own name, is
    // dropped below.
    const QString program = QCoreApplication::applicationFilePath();
    // The new copy waits for this one to end before its start-up begins (ReplacedProgram).
    if (!launch(program, QCoreApplication::arguments().mid(1))) {
        Logger().warning(LogModule::general, QStringLiteral("Could not start a new copy of ") + program);
    }
    co_await Util::killApp();
}

void AppRestart::setProgramLauncher(ProgramLauncher launch)
{
    std::lock_guard lock(launcher().mutex);
    launcher().launch = std::move(launch);
}

} // namespace sonorell
