#pragma once

#include "common/blocs/update_orchestration/update_orchestration_phase.h"
#include "common/exception_handling/error_state_mixin.h"
#include "common/models/disk_space_info.h"
#include "utils/invocation_location/invocation_location.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <source_location>

namespace sonorell {

class UpdateOrchestrationBaseState : public SRBaseState {
protected:
    explicit UpdateOrchestrationBaseState(const char* typeName)
        : SRBaseState(QStringLiteral("Bloc:UpdateOrchestrationBloc"), typeName, DeferredCreationLine())
    {
    }
};

// The phase of a content update.
class UpdateOrchestrationState : public UpdateOrchestrationBaseState {
public:
    static constexpr const char* kTypeName = "UpdateOrchestrationState";

    explicit UpdateOrchestrationState(
        UpdateOrchestrationPhase phase, std::source_location creator = std::source_location::current())
        : UpdateOrchestrationState(kTypeName, phase, creator)
    {
    }

    UpdateOrchestrationPhase phase() const { return m_phase; }

    // A plain state of that phase. Logs the database statistics first when the phase is
    // `checkingPlan` or `completed`, then the phase.
    std::shared_ptr<const UpdateOrchestrationState> copyWith(
        UpdateOrchestrationPhase phase, std::source_location creator = std::source_location::current()) const;

    std::optional<QString> getFormattedInvocationLocationLine() const override;
    QString observerPhase() const { return sonorell::toString(m_phase); }
    virtual QString toString() const;

protected:
    UpdateOrchestrationState(
        const char* typeName, UpdateOrchestrationPhase phase, const std::source_location& creator)
        : UpdateOrchestrationBaseState(typeName)
        , m_phase(phase)
    {
        // Only now does the creation line know the phase.
        recordCreation(creator);
    }

private:
    UpdateOrchestrationPhase m_phase;
};

// A run ended by a failure; reported to the exception handler when made.
class UpdateOrchestrationErrorState final : public UpdateOrchestrationState, public SRErrorStateMixin {
public:
    static constexpr const char* kTypeName = "UpdateOrchestrationErrorState";

    UpdateOrchestrationErrorState(std::exception_ptr error, std::optional<QString> stack = std::nullopt,
        std::source_location creator = std::source_location::current());

    const std::optional<QString>& stackTrace() const { return m_stack; }
    QString toString() const override;

private:
    std::optional<QString> m_stack;
};

// A run stopped before anything was downloaded or deleted: the disk cannot hold the plan.
class UpdateOrchestrationInsufficientSpaceState final : public UpdateOrchestrationState {
public:
    static constexpr const char* kTypeName = "UpdateOrchestrationInsufficientSpaceState";

    explicit UpdateOrchestrationInsufficientSpaceState(
        DiskSpaceInfo diskSpaceInfo, std::source_location creator = std::source_location::current())
        : UpdateOrchestrationState(kTypeName, UpdateOrchestrationPhase::completed, creator)
        , m_diskSpaceInfo(diskSpaceInfo)
    {
    }

    const DiskSpaceInfo& diskSpaceInfo() const { return m_diskSpaceInfo; }
    QString toString() const override;

private:
    DiskSpaceInfo m_diskSpaceInfo;
};

using UpdateOrchestrationStatePtr = std::shared_ptr<const UpdateOrchestrationState>;

} // namespace sonorell
