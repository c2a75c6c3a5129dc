#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Hands the back action over to the UI toolkit; nothing to do on a desktop.
class PreseededContentStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
