#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Keeps the data out of device backups on mobile platforms; nothing to do on a desktop.
class IosDisableBackupStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
