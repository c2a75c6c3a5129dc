#pragma once

#include "common/blocs/install/local_candidate.h"

#include <QString>

#include <exception>
#include <variant>

namespace sonorell {

struct LocalInstallQueued { };
struct LocalInstallStarted { };
struct LocalInstallCompleted { };
// `error` is the text of an unsuccessful result or of the thrown error; `exception` holds the
// thrown error itself when there was one.
struct LocalInstallFailed {
    QString error;
    std::exception_ptr exception {};
};

// The state of one private package's installation; a change replaces the task.
using LocalInstallTask
    = std::variant<LocalInstallQueued, LocalInstallStarted, LocalInstallCompleted, LocalInstallFailed>;

// One entry of the private install queue's task map.
struct LocalInstallTaskEntry {
    std::shared_ptr<const LocalCandidate> candidate;
    LocalInstallTask task;
};

// "LocalInstallQueued", "LocalInstallFailed(<error>)" and the like, for logs.
QString toString(const LocalInstallTask& task);

} // namespace sonorell
