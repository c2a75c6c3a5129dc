#pragma once

#include <qcoro/qcorotask.h>

namespace sonorell {

// Tells the UI toolkit that it handles the system's back action itself. A desktop has no system
// back action, so this completes at once and changes nothing.
QCoro::Task<void> handOverBackAction();

} // namespace sonorell
