#pragma once

#include "utils/instance_cache/app_scope.h"

#include <memory>

namespace sonorell {

// The application-wide repositories, data providers, file managers, factories and services,
// nested in a fixed order below the scope handed in. Rows are made at their first lookup, except
// the ones the start needs, which `build` makes in list order.
class RootMultiRepositoryProvider {
public:
    // The innermost row, from which every row is seen. The scope above must offer IClock,
    // ITimeoutScheduler and PersistentStorage; the service locator must hold what the start-up
    // components register (database, file managers, environments, user factory, engine service).
    static std::shared_ptr<const AppScope> build(std::shared_ptr<const AppScope> above);
};

} // namespace sonorell
