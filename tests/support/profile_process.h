#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/wait.h>

namespace sonorell::tests {

// The environment of a program on a profile folder, without a screen: its home and XDG folders
// (where the program's settings and data folders come from) below the folder.
inline QProcessEnvironment profileEnvironment(const QString& profile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), profile);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), profile + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), profile + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), profile + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Starts a program on a profile folder as a new process, without a screen.
inline void startOnProfile(
    QProcess& process, const QString& profile, const QString& program, const QStringList& arguments = {})
{
    process.setProcessEnvironment(profileEnvironment(profile));
    process.start(program, arguments);
}

// Stops a child process (SIGSTOP) and returns once all its threads have stopped: until then a
// thread of it may still run for a moment.
inline void stopProcess(QProcess& process)
{
    const auto pid = static_cast<pid_t>(process.processId());
    ::kill(pid, SIGSTOP);
    siginfo_t info {};
    // WNOWAIT reaps nothing: QProcess still collects the process's end.
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT);
}

} // namespace sonorell::tests
