#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Loads the audio engine with its playback stacks over the registered asset file manager.
class EngineStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
