#pragma once

#include "core/startup/startup_check/sr_startup_check.h"

#include <memory>

namespace sonorell {

class ITermsPrompt;

// Whether the current terms of use were accepted. A first installation passes: its welcome page
// asks for the terms instead.
class SRStartupCheckTOS : public SRStartupCheck {
public:
    static constexpr const char* kTypeName = "SRStartupCheckTOS";
    static constexpr const char* kTermsVersion = "1.0";

    // Reads the process-wide preferences when it runs, so it fails before they are loaded.
    explicit SRStartupCheckTOS(std::shared_ptr<ITermsPrompt> prompt);

    QCoro::Task<bool> doPerformCheck() override;
    // Asks for the terms; anything but acceptance shuts the program down.
    QCoro::Task<bool> startUpResolve(QObject* context) override;

private:
    QCoro::Task<void> accept();

    std::shared_ptr<ITermsPrompt> m_prompt;
};

} // namespace sonorell
