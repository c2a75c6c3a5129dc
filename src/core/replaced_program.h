#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

namespace sonorell {

// The program that a restart (AppRestart) replaces. It starts the new copy and then ends on its
// own, still holding the profile for a moment. The new copy waits for exactly that process to end
// before it takes the profile, rather than ask it to come to the front: a program that is ending
// cannot take over for the copy, and none would run afterwards.
class ReplacedProgram {
public:
    // How long a new copy waits for the program it replaces.
    static constexpr std::chrono::milliseconds kWait { 30000 };

    // The process id that AppRestart put in this start's environment, removed there so that no
    // process this one starts inherits it. Empty where this start replaces no program.
    static std::optional<qint64> take();

    // Waits up to `wait` for the process to end. True once it has ended, or where the id now names
    // a process started after this one (the replaced program ended and its id was given again).
    static bool waitForEnd(qint64 pid, std::chrono::milliseconds wait);

    // Where this start replaces a program, waits for it to end. Throws StartupBlockedException
    // naming the process when it still runs after the wait.
    static void awaitEnd(std::chrono::milliseconds wait = kWait);

    // What the start's failure window says where the replaced program did not end.
    static QString notEndedText(qint64 pid);
};

} // namespace sonorell
