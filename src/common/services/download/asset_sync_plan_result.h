#pragma once

namespace sonorell {

// The plan of content to download, delete and map that the content sync computes. Only declared
// here: holders that hand the plan on never look inside it, and the content sync defines it.
class AssetSyncPlanResult;

} // namespace sonorell
