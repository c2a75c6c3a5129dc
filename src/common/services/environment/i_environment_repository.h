#pragma once

#include "common/models/environment/environment_key.h"
#include "common/models/environment/environment_model.h"
#include "common/models/user/environment.h"

namespace sonorell {

// The settings of each back end, filled once at start-up.
class IEnvironmentRepository {
public:
    static constexpr const char* kTypeName = "IEnvironmentRepository";

    virtual ~IEnvironmentRepository() = default;

    // Puts or replaces the entry.
    virtual void storeEnvironment(EnvironmentKey key, EnvironmentModel model) = 0;
    // A key without an entry is a programming error and throws.
    virtual Environment getEnvironment(EnvironmentKey key) const = 0;
};

} // namespace sonorell
