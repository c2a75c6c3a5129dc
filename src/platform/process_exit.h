#pragma once

#include "platform/i_process_exit.h"

namespace sonorell {

// Leaves every running event loop so the program returns from main with the code; without an
// application object the process ends at once.
class ProcessExit : public IProcessExit {
public:
    void exit(int exitCode) override;
};

} // namespace sonorell
