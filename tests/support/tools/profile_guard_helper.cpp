// A program that holds a profile, for the tests of starts on a profile in use: it takes the guard
// of the profile its environment names (HOME and the XDG folders), as the program does at its
// start, and says "held", "handed over" or "unreachable" on its standard output. While it holds
// the guard it says "raise" for each start that asks it to come to the front, until its standard
// input ends or, where milliseconds are given, for that long. Started as a restart's new copy, it
// first waits for the program it replaces as the program does, for the given time where one is
// given, and says "not ended" and the start's failure text when that program still runs.
//
//   profile_guard_helper [--replaced-wait=milliseconds] [milliseconds]
#include "common/exception_handling/exceptions/startup_exceptions.h"
#include "core/profile_guard.h"
#include "core/replaced_program.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace sonorell;

namespace {

void say(const char* line)
{
    std::fprintf(stdout, "%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sonorell"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString waitOption = QStringLiteral("--replaced-wait=");
    std::chrono::milliseconds replacedWait = ReplacedProgram::kWait;
    if (!arguments.isEmpty() && arguments.first().startsWith(waitOption)) {
        replacedWait = std::chrono::milliseconds(arguments.takeFirst().mid(waitOption.size()).toInt());
    }
    try {
        ReplacedProgram::awaitEnd(replacedWait);
    } catch (const StartupBlockedException& blocked) {
        say("not ended");
        say(blocked.message().toUtf8().constData());
        return 1;
    }
    ProfileGuard guard(ProfileGuard::defaultFolder());
    switch (guard.acquire()) {
    case ProfileGuard::Outcome::acquired:
        say("held");
        break;
    case ProfileGuard::Outcome::handedOver:
        say("handed over");
        return 0;
    case ProfileGuard::Outcome::unreachable:
        say("unreachable");
        return 1;
    }
    QObject::connect(&guard, &ProfileGuard::activationRequested, [] { say("raise"); });
    if (!arguments.isEmpty()) {
        QTimer::singleShot(arguments.first().toInt(), &application, &QCoreApplication::quit);
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
