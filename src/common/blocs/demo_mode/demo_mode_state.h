#pragma once

#include "common/models/user/user.h"
#include "common/services/download/asset_sync_plan_result.h"
#include "utils/invocation_location/invocation_location.h"

#include <memory>
#include <source_location>
#include <variant>

namespace sonorell {

class DemoModeState : public SRBaseState {
protected:
    DemoModeState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:DemoModeBloc"), typeName, creator)
    {
    }
};

// The stored demo state has not been loaded yet.
class DemoInitial final : public DemoModeState {
public:
    static constexpr const char* kTypeName = "DemoInitial";
    explicit DemoInitial(std::source_location creator = std::source_location::current())
        : DemoModeState(kTypeName, creator)
    {
    }
};

// Demo mode is active. `user` is the one to log in again when it ends; `syncPlan` the content
// to fetch for the demo.
class DemoEnabled final : public DemoModeState {
public:
    static constexpr const char* kTypeName = "DemoEnabled";
    DemoEnabled(User user, std::shared_ptr<const AssetSyncPlanResult> syncPlan,
        std::source_location creator = std::source_location::current())
        : DemoModeState(kTypeName, creator)
        , user(std::move(user))
        , syncPlan(std::move(syncPlan))
    {
    }

    // Names the user by id only: the state carries a password.
    QString toString() const { return QStringLiteral("DemoEnabled(userId: ") + user.id() + QLatin1Char(')'); }

    User user;
    std::shared_ptr<const AssetSyncPlanResult> syncPlan;
};

class DemoDisabled final : public DemoModeState {
public:
    static constexpr const char* kTypeName = "DemoDisabled";
    explicit DemoDisabled(std::source_location creator = std::source_location::current())
        : DemoModeState(kTypeName, creator)
    {
    }
};

using DemoModeStates = std::variant<DemoInitial, DemoEnabled, DemoDisabled>;

} // namespace sonorell
