#pragma once

#include "common/services/content_install_service/downloaded_install_candidate.h"

#include <QString>

#include <exception>
#include <memory>
#include <variant>

namespace sonorell {

struct InstallQueued { };
struct InstallStarted { };
struct InstallCompleted { };
// `error` is the text of an unsuccessful result or of the thrown error; `exception` holds the
// thrown error itself when there was one.
struct InstallFailed {
    QString error;
    std::exception_ptr exception {};
};

// The state of one candidate's installation; a change replaces the task.
using InstallTask = std::variant<InstallQueued, InstallStarted, InstallCompleted, InstallFailed>;

// One entry of the install queue's task map.
struct InstallTaskEntry {
    std::shared_ptr<DownloadedInstallCandidate> candidate;
    InstallTask task;
};

// "InstallQueued", "InstallFailed(<error>)" and the like, for logs.
QString toString(const InstallTask& task);

} // namespace sonorell
