// A program that holds a profile, or starts on one in use, for the tests of starts on a profile in
// use: it takes the guard of the profile its environment names (HOME and the XDG folders), as the
// program does at its start, and says "held", "handed over", "starting there", "refused",
// "unreachable" or "left over" on its standard output. While it holds the guard it says
// "argument <text>" for each start argument handed to it and "raise" for each start that asks it
// to come to the front, until its standard input ends or, where milliseconds are given, for that
// long. Started as a restart's new copy, it first waits for the program it replaces as the
// program does, for the given time where one is given, and says "not ended" and the start's
// failure text when that program still runs.
//
//   profile_guard_helper [--replaced-wait=milliseconds] [--busy] [--failing] [--open argument]
//                        [milliseconds]
//
// --busy: blocks its main thread once it holds the guard (a start that relocates the data
//         folders), still starting, until a line comes on its standard input; then it runs.
// --failing: shows a failure window (in its state) instead of running.
// --open: the start argument it hands over where another program holds the profile.
#include "common/exception_handling/exceptions/startup_exceptions.h"
#include "core/profile_guard.h"
#include "core/replaced_program.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace sonorell;

namespace {

void say(const QByteArray& line)
{
    std::fprintf(stdout, "%s\n", line.constData());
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
    const auto option = [&arguments](const QString& name) -> std::optional<QString> {
        const qsizetype at = arguments.indexOf(name);
        if (at < 0 || at + 1 >= arguments.size()) {
            return std::nullopt;
        }
        const QString value = arguments.at(at + 1);
        arguments.remove(at, 2);
        return value;
    };
    const bool busy = arguments.removeAll(QStringLiteral("--busy")) > 0;
    const std::optional<QString> open = option(QStringLiteral("--open"));
    const bool failing = arguments.removeAll(QStringLiteral("--failing")) > 0;

    ProfileGuard guard(ProfileGuard::defaultFolder());
    switch (guard.acquire(open)) {
    case ProfileGuard::Outcome::acquired:
        if (!busy) {
            guard.setState(failing ? ProfileGuard::State::failing : ProfileGuard::State::running);
        }
        say("held");
        break;
    case ProfileGuard::Outcome::handedOver:
        say("handed over");
        return 0;
    case ProfileGuard::Outcome::startingThere:
        say("starting there");
        return 0;
    case ProfileGuard::Outcome::refused:
        say("refused");
        return 1;
    case ProfileGuard::Outcome::unreachable:
        say("unreachable");
        return 1;
    case ProfileGuard::Outcome::leftOver:
        say("left over");
        return 1;
    }
    QObject::connect(&guard, &ProfileGuard::activationRequested, [] { say("raise"); });
    QObject::connect(&guard, &ProfileGuard::argumentReceived,
        [](const QString& argument) { say("argument " + argument.toUtf8()); });
    if (busy) {
        char line[256];
        if (std::fgets(line, sizeof line, stdin) == nullptr) {
            return 0;
        }
        guard.setState(ProfileGuard::State::running);
    }
    if (!arguments.isEmpty()) {
        QTimer::singleShot(arguments.constFirst().toInt(), &application, &QCoreApplication::quit);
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
