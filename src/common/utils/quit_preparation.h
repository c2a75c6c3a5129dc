#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Work that must end while the event loop still turns, before Util::killApp and Util::shutDown
// leave it (the download side's aborted transfers); the application object installs it. The exit
// waits for the task, and a task that fails is reported and the exit goes on.
using QuitPreparation = std::function<QCoro::Task<void>()>;
void setQuitPreparation(QuitPreparation preparation);

} // namespace sonorell
