// What scripts/run starts the program through. It runs the program and ends only once no copy of
// the program that it started is left. A restart starts the program's new copy detached, and the
// old copy then ends; what the script set up around the program (the session bus with its keyring,
// the virtual display, the local back end) ends with this tool, so it must stay for the new copy.
// As the subreaper of everything the program starts, this tool becomes the parent of the detached
// copy the moment its starter lets go of it, so there is no gap in which none is known. Other
// detached programs (a browser, a file manager) are not waited for.
//
//   sonorell_run_keeper <program> [arguments]
//
// It ends with the exit code of the program it started (128 plus the signal's number where a
// signal ended it). SIGINT, SIGTERM and SIGHUP are passed on to the program and the copies it keeps.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process's parent and executable from /proc; false once it has gone.
bool parentAndExecutable(pid_t pid, pid_t& parent, std::string& executable)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    const int fd = ::open((folder + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char stat[1024];
    const ssize_t size = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (size <= 0) {
        return false;
    }
    stat[size] = '\0';
    // The command name may hold spaces and parentheses: the state and the parent follow its end.
    const char* nameEnd = std::strrchr(stat, ')');
    char state = 0;
    int parentId = 0;
    if (!nameEnd || std::sscanf(nameEnd + 1, " %c %d", &state, &parentId) != 2) {
        return false;
    }
    parent = parentId;
    char target[PATH_MAX];
    const ssize_t length = ::readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    executable.assign(target, length > 0 ? static_cast<size_t>(length) : 0);
    // A program rebuilt while it runs still counts as the program.
    const std::string deleted = " (deleted)";
    if (executable.size() > deleted.size()
        && executable.compare(executable.size() - deleted.size(), deleted.size(), deleted) == 0) {
        executable.resize(executable.size() - deleted.size());
    }
    return true;
}

// Calls back for each living child of this process with its executable.
template <typename Visit>
void forEachChild(Visit visit)
{
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        pid_t parent = 0;
        std::string executable;
        if (*end == '\0' && pid > 0 && parentAndExecutable(static_cast<pid_t>(pid), parent, executable)
            && parent == self) {
            visit(static_cast<pid_t>(pid), executable);
        }
    }
    ::closedir(proc);
}

// The program's file as its copies' /proc entries name it.
std::string resolvedProgram(const char* program)
{
    char resolved[PATH_MAX];
    if (std::strchr(program, '/')) {
        return ::realpath(program, resolved) ? resolved : "";
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t stop = folders.find(':', start);
        if (stop == std::string::npos) {
            stop = folders.size();
        }
        const std::string candidate = folders.substr(start, stop - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0 && ::realpath(candidate.c_str(), resolved)) {
            return resolved;
        }
        start = stop + 1;
    }
    return "";
}

sigset_t handledSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int number : { SIGCHLD, SIGINT, SIGTERM, SIGHUP }) {
        sigaddset(&set, number);
    }
    return set;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sonorell_run_keeper <program> [arguments]\n");
        return 2;
    }
    const std::string executable = resolvedProgram(argv[1]);
    if (executable.empty()) {
        std::fprintf(stderr, "sonorell_run_keeper: cannot find %s\n", argv[1]);
        return 127;
    }
    // Ended children must stay to be reaped here, whatever the starter left set.
    std::signal(SIGCHLD, SIG_DFL);
    const sigset_t signals = handledSignals();
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t program = ::fork();
    if (program < 0) {
        std::perror("sonorell_run_keeper: fork");
        return 127;
    }
    if (program == 0) {
        ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
        ::execv(executable.c_str(), argv + 1);
        std::fprintf(stderr, "sonorell_run_keeper: cannot start %s: %s\n", argv[1], std::strerror(errno));
        ::_exit(127);
    }
    int code = 0;
    bool programEnded = false;
    // A child the program forks to start another program shows the program's executable until its
    // exec: once the program has ended, such a child is looked at again in a moment, not only at
    // the next child's end (which may be a browser's, hours later).
    const timespec recheck { 0, 200 * 1000 * 1000 };
    for (;;) {
        siginfo_t info {};
        if (::sigtimedwait(&signals, &info, programEnded ? &recheck : nullptr) < 0) {
            if (errno != EAGAIN) {
                continue;
            }
            info.si_signo = SIGCHLD;
        }
        if (info.si_signo != SIGCHLD) {
            forEachChild([&info](pid_t child, const std::string&) { ::kill(child, info.si_signo); });
            continue;
        }
        // Children of the process that started this one by exec (the script's back end) are
        // reaped here too, but never waited for: they are no copy of the program.
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
            if (ended == program) {
                code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
                programEnded = true;
            }
        }
        if (!programEnded) {
            continue;
        }
        bool copyRuns = false;
        forEachChild([&](pid_t, const std::string& child) { copyRuns = copyRuns || child == executable; });
        if (!copyRuns) {
            return code;
        }
    }
}
