#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Listens for files that a mobile platform hands over; nothing to do on a desktop.
class IosIntentStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
