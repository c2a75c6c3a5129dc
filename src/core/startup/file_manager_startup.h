#pragma once

#include "common/utils/path_provider/app_path_provider.h"
#include "core/i_startup.h"

#include <utility>

namespace sonorell {

// Settles the data folders and registers the file-manager factory, whose folders the service-locator start-up
// sets.
class FileManagerStartup : public IStartup {
public:
    FileManagerStartup() = default;
    // The path provider's parts, where they are not the process-wide ones.
    explicit FileManagerStartup(SRAppPathProvider::Dependencies paths)
        : m_paths(std::move(paths))
    {
    }

    QCoro::Task<void> start() override;

private:
    SRAppPathProvider::Dependencies m_paths;
};

} // namespace sonorell
