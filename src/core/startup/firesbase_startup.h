#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Brings up the cloud services that receive log uploads and records which ones the build uses.
class FiresbaseStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
