#pragma once

#include <qcoro/qcorotask.h>

namespace sonorell {

// One unit of engine work that a command pipeline runs in turn; the pipeline waits for the task,
// which may complete at once.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual QCoro::Task<void> execute() = 0;
};

} // namespace sonorell
