#pragma once

#include "common/services/environment/i_selected_environment_key_data_provider.h"

#include <memory>

namespace sonorell {

class Preferences;

// The choice lives in the preference "selectedOrrinEnvironment" as "Production" or "Staging".
class SelectedEnvironmentKeyDataProvider : public ISelectedEnvironmentKeyDataProvider {
public:
    static constexpr const char* kTypeName = "SelectedEnvironmentKeyDataProvider";
    static constexpr const char* kProduction = "Production";
    static constexpr const char* kStaging = "Staging";

    explicit SelectedEnvironmentKeyDataProvider(std::shared_ptr<Preferences> preferences);

    // Production when nothing is stored or exactly "Production" is; staging for any other text.
    EnvironmentKey getSelectedEnvironmentKey() const override;
    QCoro::Task<void> storeSelectedEnvironmentKey(EnvironmentKey key) override;

private:
    std::shared_ptr<Preferences> m_preferences;
};

} // namespace sonorell
