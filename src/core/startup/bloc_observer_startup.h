#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Installs the observer that logs the events and transitions of every state holder.
class BlocObserverStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
