#pragma once

#include "common/models/environment/environment_key.h"

#include <qcoro/qcorotask.h>

namespace sonorell {

// Which back end the program talks to, as the user last chose it.
class ISelectedEnvironmentKeyDataProvider {
public:
    static constexpr const char* kTypeName = "ISelectedEnvironmentKeyDataProvider";

    virtual ~ISelectedEnvironmentKeyDataProvider() = default;

    virtual EnvironmentKey getSelectedEnvironmentKey() const = 0;
    // Completes when the choice is written.
    virtual QCoro::Task<void> storeSelectedEnvironmentKey(EnvironmentKey key) = 0;
};

} // namespace sonorell
