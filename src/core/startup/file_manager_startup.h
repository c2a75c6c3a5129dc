#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Settles the data folders and registers the file-manager factory, whose folders the service-locator start-up
// sets.
class FileManagerStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
