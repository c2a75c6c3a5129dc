#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

class QObject;

namespace sonorell {

// A condition the splash page tests once the application object exists; a failed one may be
// resolved with the user.
class SRStartupCheck {
public:
    virtual ~SRStartupCheck() = default;

    // None until the first run.
    std::optional<bool> checkResult() const { return m_checkResult; }

    // Runs the check and keeps its result.
    QCoro::Task<bool> startupCheck();

    virtual QCoro::Task<bool> doPerformCheck() = 0;
    // `context` is where the UI shows what it asks; true when the condition is resolved.
    virtual QCoro::Task<bool> startUpResolve(QObject* context) = 0;

private:
    std::optional<bool> m_checkResult;
};

} // namespace sonorell
