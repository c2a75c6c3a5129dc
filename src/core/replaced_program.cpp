#include "core/replaced_program.h"

#include "common/exception_handling/exceptions/startup_exceptions.h"
#include "common/utils/app_restart.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace sonorell {

namespace {

#ifndef Q_OS_WIN
struct ReplacedProcessState {
    char state = 0;
    // Clock ticks after boot: with the id it names one process for good.
    unsigned long long startTime = 0;

    bool ended() const { return state == 'Z' || state == 'X'; }
};

std::optional<ReplacedProcessState> replacedProcessState(qint64 pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/stat";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    char buffer[1024];
    const ssize_t size = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (size <= 0) {
        return std::nullopt;
    }
    // The command name before the fields may hold spaces and parentheses: count from its end.
    const QByteArray text(buffer, static_cast<qsizetype>(size));
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
    // The state is the stat's third field, the start time its twenty-second.
    constexpr qsizetype kStartTimeField = 22 - 3;
    if (fields.size() <= kStartTimeField || fields.at(0).isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const unsigned long long startTime = fields.at(kStartTimeField).toULongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return ReplacedProcessState { fields.at(0).at(0), startTime };
}
#endif

} // namespace

std::optional<qint64> ReplacedProgram::take()
{
    if (!qEnvironmentVariableIsSet(AppRestart::kRestartVariable)) {
        return std::nullopt;
    }
    const QByteArray value = qgetenv(AppRestart::kRestartVariable);
    qunsetenv(AppRestart::kRestartVariable);
    bool ok = false;
    const qint64 pid = value.toLongLong(&ok);
    // Zero and negative ids name process groups, never the one program.
    if (!ok || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

bool ReplacedProgram::waitForEnd(qint64 pid, std::chrono::milliseconds wait)
{
    if (pid <= 0) {
        return true;
    }
    const QDeadlineTimer deadline(wait);
#ifdef Q_OS_WIN
    const HANDLE process
        = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) {
        return true;
    }
    FILETIME created {}, selfCreated {}, exited {}, kernel {}, user {};
    const bool later = ::GetProcessTimes(process, &created, &exited, &kernel, &user)
        && ::GetProcessTimes(::GetCurrentProcess(), &selfCreated, &exited, &kernel, &user)
        && ::CompareFileTime(&created, &selfCreated) >= 0;
    const bool ended = later
        || ::WaitForSingleObject(process, static_cast<DWORD>(deadline.remainingTime())) != WAIT_TIMEOUT;
    ::CloseHandle(process);
    return ended;
#else
    // A process descriptor keeps naming this process even once its id is given again, and tells
    // of its end at once; kernels before 5.3 have none, and then the id is asked about in turns.
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (descriptor < 0 && errno == ESRCH) {
        return true;
    }
    const std::optional<ReplacedProcessState> self = replacedProcessState(::getpid());
    const std::optional<ReplacedProcessState> replaced = replacedProcessState(pid);
    // The replaced program started this one, so it started earlier: a process that started no
    // earlier got the id after the replaced program ended.
    if (!replaced || replaced->ended() || (self && replaced->startTime >= self->startTime)) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        return true;
    }
    if (descriptor >= 0) {
        pollfd end { descriptor, POLLIN, 0 };
        int ready = 0;
        do {
            ready = ::poll(&end, 1, static_cast<int>(deadline.remainingTime()));
        } while (ready < 0 && errno == EINTR);
        ::close(descriptor);
        if (ready >= 0) {
            return ready > 0;
        }
    }
    constexpr unsigned long kPollMs = 50;
    for (;;) {
        const std::optional<ReplacedProcessState> now = replacedProcessState(pid);
        if (!now || now->ended() || now->startTime != replaced->startTime) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(kPollMs);
    }
#endif
}

void ReplacedProgram::awaitEnd(std::chrono::milliseconds wait)
{
    const std::optional<qint64> pid = take();
    if (pid && !waitForEnd(*pid, wait)) {
        throw StartupBlockedException(notEndedText(*pid));
    }
}

QString ReplacedProgram::notEndedText(qint64 pid)
{
    return QStringLiteral("Sonorell could not restart: the program it replaces has not ended.\n\n"
                          "Process: ")
        + QString::number(pid)
        + QStringLiteral("\n\nEnd that process, for example in the system monitor, then start Sonorell "
                         "again.");
}

} // namespace sonorell
