#pragma once

#include <memory>

namespace sonorell {

class AssetSyncPlanResult;
class INavigator;

// Leaves for the content update that brings a demo's content: with the preset production code
// the demo link chose (stored in the preferences) as the "presetPC" query value, percent-encoded
// so that no code can change the route or add parameters, and with the demo's plan.
void goToDemoContentUpdate(INavigator& navigator, std::shared_ptr<const AssetSyncPlanResult> plan);

} // namespace sonorell
