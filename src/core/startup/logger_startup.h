#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Reads the device information and starts the log file; the lines held until now are written first.
class LoggerStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
