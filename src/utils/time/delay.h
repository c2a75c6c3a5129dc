#pragma once

#include "utils/time/timeout_scheduler.h"

#include <chrono>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Completes once `duration` has passed on the scheduler, so that waits run on virtual time in
// tests. Dropping the awaiting task before then drops the timer.
QCoro::Task<void> delay(ITimeoutScheduler& scheduler, std::chrono::milliseconds duration);

} // namespace sonorell
