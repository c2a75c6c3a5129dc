#pragma once

#include <qcoro/qcorotask.h>

namespace sonorell {

// One start-up component: start() prepares one thing and completes when that work is done. A
// component keeps no state afterwards beyond what it registers or stores for others.
class IStartup {
public:
    virtual ~IStartup() = default;
    virtual QCoro::Task<void> start() = 0;
};

} // namespace sonorell
