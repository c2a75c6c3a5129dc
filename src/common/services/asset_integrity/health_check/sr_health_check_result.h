#pragma once

#include "common/services/asset_integrity/health_check/sri_health_check_result.h"

namespace sonorell {

class SRHealthCheckResult : public SRIHealthCheckResult {
public:
    // A fresh result is `passed` and has no problems.
    SRHealthCheckResult(
        std::shared_ptr<const SRHealthCheckBase> check, std::shared_ptr<const SRHealthCheckInput> input);
    // The result of a check that threw.
    static std::shared_ptr<SRHealthCheckResult> fromException(std::shared_ptr<const SRHealthCheckBase> check,
        std::shared_ptr<const SRHealthCheckInput> input, std::exception_ptr exception, QString stackTrace);

    const std::shared_ptr<const SRHealthCheckBase>& check() const override { return m_check; }
    const std::shared_ptr<const SRHealthCheckInput>& input() const override { return m_input; }
    std::exception_ptr exception() const override { return m_exception; }
    const std::optional<QString>& stackTrace() const override { return m_stackTrace; }
    const QList<std::shared_ptr<SRIHealthProblem>>& problems() const override { return m_problems; }
    SRIHealthCheckResultState state() const override { return m_state; }

    void passed() override { m_state = SRIHealthCheckResultState::passed; }
    void failed(std::shared_ptr<SRIHealthProblem> problem,
        SRIHealthCheckResultState resultState = SRIHealthCheckResultState::failed) override;
    void verifyDataConsistency() const override;
    void logStatus() const override;
    // Each problem on lines of its own, then the state, whether an error occurred, the input and
    // the check.
    QString toString() const override;

private:
    std::shared_ptr<const SRHealthCheckBase> m_check;
    std::shared_ptr<const SRHealthCheckInput> m_input;
    std::exception_ptr m_exception;
    std::optional<QString> m_stackTrace;
    QList<std::shared_ptr<SRIHealthProblem>> m_problems;
    SRIHealthCheckResultState m_state = SRIHealthCheckResultState::passed;
};

} // namespace sonorell
