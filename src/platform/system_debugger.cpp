#include "platform/system_debugger.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>

#include <csignal>
#endif

namespace sonorell {

bool SystemDebugger::isAttached() const
{
#ifdef Q_OS_WIN
    return IsDebuggerPresent() != 0;
#else
    // A traced process names its tracer in "TracerPid:"; 0 means none.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray marker = QByteArrayLiteral("TracerPid:");
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(marker)) {
            return line.mid(marker.size()).trimmed().toLongLong() != 0;
        }
    }
    return false;
#endif
}

void SystemDebugger::breakIntoDebugger()
{
    // Without a debugger the trap would end the process.
    if (!isAttached()) {
        return;
    }
#ifdef Q_OS_WIN
    DebugBreak();
#else
    std::raise(SIGTRAP);
#endif
}

} // namespace sonorell
