#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Asks for portrait orientations, which a desktop ignores.
class SystemOrientationStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
