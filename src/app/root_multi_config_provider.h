#pragma once

#include "utils/instance_cache/app_scope.h"

#include <memory>

namespace sonorell {

// The scene list's display settings, one object for the whole program, made at its first lookup
// and disposed with the tree.
class RootMultiConfigProvider {
public:
    // The scope above must offer PersistentStorage.
    static std::shared_ptr<const AppScope> build(std::shared_ptr<const AppScope> above);
};

} // namespace sonorell
