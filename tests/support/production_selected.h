#pragma once

#include "common/services/environment/i_selected_environment_key_data_provider.h"

namespace sonorell::tests {

// The production back end, chosen and never changed: stores are accepted and forgotten.
class ProductionSelected final : public ISelectedEnvironmentKeyDataProvider {
public:
    EnvironmentKey getSelectedEnvironmentKey() const override { return EnvironmentKey::production; }
    QCoro::Task<void> storeSelectedEnvironmentKey(EnvironmentKey /*key*/) override { co_return; }
};

} // namespace sonorell::tests
