#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Loads the preferences and the secure flags, and sets developer mode, the process-wide switches and the
// colour palette from them.
class PreferencesStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
