#pragma once

#include "common/services/content_install_service/i_install_worker.h"

namespace sonorell {

// The always-run worker of the download configuration: a download needs nothing after its kind
// worker.
class DoNothingInstallWorker final : public IInstallWorker {
public:
    static constexpr const char* kTypeName = "DoNothingInstallWorker";

    QCoro::Task<InstallResult> install(
        std::shared_ptr<DownloadedInstallCandidate>, QString, QString, QStringList) override
    {
        co_return InstallResult::installed;
    }
};

} // namespace sonorell
