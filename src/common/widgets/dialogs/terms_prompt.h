#pragma once

#include "core/startup/startup_check/i_terms_prompt.h"

namespace sonorell {

// Shows TermsDialog over the window of the given context; a tap outside does not close it.
class TermsPrompt final : public ITermsPrompt {
public:
    QCoro::Task<bool> ask(QObject* context) override;
};

} // namespace sonorell
