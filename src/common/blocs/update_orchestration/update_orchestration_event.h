/*
 * Defines the inputs of the update bloc as separate types joined in one variant, so a new event
 * needs a type here, an entry in the variant and a handler in the bloc. Each concrete event hands
 * its type name and place of creation to the shared base, which adds the bloc's label. Only the
 * start event carries data for the run; the others are bare signals.
 */
#pragma once

#include "common/services/download/asset_sync_plan_result.h"
#include "utils/invocation_location/invocation_location.h"

#include <QString>

#include <memory>
#include <optional>
#include <source_location>
#include <variant>

namespace sonorell {

class UpdateOrchestrationEvent : public SRBaseEvent {
protected:
    // Protected, so only derived events can be made; creator has no default here, which makes each
    // of them pass on its caller's location.
    UpdateOrchestrationEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:UpdateOrchestrationBloc"), typeName, creator)
    {
    }
};

// Starts a run. A precomputed plan result replaces the change detection; the preset is the one
// to select when the soundboard resumes.
class StartUpdateOrchestrationEvent final : public UpdateOrchestrationEvent {
public:
    static constexpr const char* kTypeName = "StartUpdateOrchestrationEvent";
    // The default for creator is evaluated at the call, so it records the line that makes the
    // event. In the body, planResult and presetProductionCode would name the moved-from
    // parameters, not the fields.
    explicit StartUpdateOrchestrationEvent(std::shared_ptr<const AssetSyncPlanResult> planResult = nullptr,
        bool showSummary = false, std::optional<QString> presetProductionCode = std::nullopt,
        std::source_location creator = std::source_location::current())
        : UpdateOrchestrationEvent(kTypeName, creator)
        , planResult(std::move(planResult))
        , showSummary(showSummary)
        , presetProductionCode(std::move(presetProductionCode))
    {
    }
    // Null when no plan was computed beforehand; the result is const and shared, not copied.
    std::shared_ptr<const AssetSyncPlanResult> planResult;
    bool showSummary;
    std::optional<QString> presetProductionCode;
};

class FinishUpdateOrchestrationEvent final : public UpdateOrchestrationEvent {
public:
    static constexpr const char* kTypeName = "FinishUpdateOrchestrationEvent";
    explicit FinishUpdateOrchestrationEvent(std::source_location creator = std::source_location::current())
        : UpdateOrchestrationEvent(kTypeName, creator)
    {
    }
};

// Raised for every state of the download and install holders; too frequent to log.
class EvaluateFlowEvent final : public UpdateOrchestrationEvent {
public:
    static constexpr const char* kTypeName = "EvaluateFlowEvent";
    // Defined out of line, because its body also registers the type as excluded.
    explicit EvaluateFlowEvent(std::source_location creator = std::source_location::current());
};

class ResetOrchestrationPhaseEvent final : public UpdateOrchestrationEvent {
public:
    static constexpr const char* kTypeName = "ResetOrchestrationPhaseEvent";
    explicit ResetOrchestrationPhaseEvent(std::source_location creator = std::source_location::current())
        : UpdateOrchestrationEvent(kTypeName, creator)
    {
    }
};

class ResumeBackgroundDownloadEvent final : public UpdateOrchestrationEvent {
public:
    static constexpr const char* kTypeName = "ResumeBackgroundDownloadEvent";
    explicit ResumeBackgroundDownloadEvent(std::source_location creator = std::source_location::current())
        : UpdateOrchestrationEvent(kTypeName, creator)
    {
    }
};

using UpdateOrchestrationEvents = std::variant<StartUpdateOrchestrationEvent, FinishUpdateOrchestrationEvent,
    EvaluateFlowEvent, ResetOrchestrationPhaseEvent, ResumeBackgroundDownloadEvent>;

} // namespace sonorell
