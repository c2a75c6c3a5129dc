#pragma once

#include "core/startup/startup_check/i_version_check_prompt.h"

namespace sonorell {

// Shows SRVersionCheckScreen over the window of the given context.
class VersionCheckPrompt final : public IVersionCheckPrompt {
public:
    QCoro::Task<bool> ask(QObject* context, QString currentVersion, QString requiredVersion) override;
};

} // namespace sonorell
