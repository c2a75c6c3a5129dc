#pragma once

#include "common/models/alias/alias.h"
#include "common/models/config/button_config.h"

namespace sonorell {

// A location button of a preset. Equal when alias, index and label are equal.
class LocalConfig : public ButtonConfig {
public:
    // The wheel has nine location buttons.
    static constexpr int kMaxButtonIndex = 8;

    LocalConfig(
        QString aliasProductionCode, int buttonIndex, std::optional<QString> displayName = std::nullopt)
        : ButtonConfig(std::move(aliasProductionCode), buttonIndex, std::move(displayName))
    {
    }

    // "buttonIndex" first, a required integer in 0..8 (else "Unknown buttonIndex value \"<n>\"").
    // Errors pass unwrapped: the preset reader wraps them.
    static LocalConfig fromJson(const Json& json);

    // The button for an installed alias: its production code and its name as the label.
    static LocalConfig fromLinkedAlias(int buttonIndex, const Alias& alias);

    bool operator==(const LocalConfig& other) const { return equalValues(other); }
};

} // namespace sonorell
