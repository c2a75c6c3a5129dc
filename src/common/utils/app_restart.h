#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// A new start of the program, for a change that only a new start applies everywhere.
class AppRestart {
public:
    // Set in the new copy's environment to this program's process id: the copy waits for this
    // process to end rather than take it for another program running on the profile.
    static constexpr const char* kRestartVariable = "SONORELL_RESTART";

    // How the new copy is started (the program's path and arguments); true when it started.
    using ProgramLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;

    // Starts a new copy of the program with the same arguments, then ends this one as
    // Util::killApp does.
    static QCoro::Task<void> restartApp();

    // The default starts a detached process; tests record the call instead. Empty restores it.
    static void setProgramLauncher(ProgramLauncher launcher);
};

} // namespace sonorell
