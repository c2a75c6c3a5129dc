#include "app/root_multi_config_provider.h"

#include "features/soundboard/services/scene_details_config.h"
#include "utils/instance_cache/scope_rows.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

namespace sonorell {

std::shared_ptr<const AppScope> RootMultiConfigProvider::build(std::shared_ptr<const AppScope> above)
{
    ScopeRows rows(std::move(above));
    rows.lazy<SceneDetailsConfig>([](const AppScope& scope) {
        // The storage is offered above the tree and outlives it.
        return std::make_shared<SceneDetailsConfig>(*scope.get<PersistentStorage>());
    });
    return rows.innermost();
}

} // namespace sonorell
