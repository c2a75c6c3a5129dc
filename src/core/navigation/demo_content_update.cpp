/*
 * Builds the content update route from the stored production code and hands it to the navigator
 * along with the plan.
 */
#include "core/navigation/demo_content_update.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/services/download/asset_sync_plan_result.h"
#include "core/navigation/i_navigator.h"
#include "core/navigation/route_rules.h"

namespace sonorell {

void goToDemoContentUpdate(INavigator& navigator, std::shared_ptr<const AssetSyncPlanResult> plan)
{
    const std::optional<QString> code = Preferences::instance().deeplinkPresetProductionCode();
    const QString path = QString::fromLatin1(RouteRules::kContentUpdate);
    // A missing and an empty code both give the bare path, without a presetPC parameter.
    const RouteLocation location = code && !code->isEmpty()
        ? RouteLocation::withQuery(path, QStringLiteral("presetPC"), *code)
        : RouteLocation(path);
    // The std::any holds a std::shared_ptr<const AssetSyncPlanResult>, and a receiver must cast to
    // exactly that type, const included.
    navigator.go(location.text(), std::any(std::move(plan)));
}

} // namespace sonorell
