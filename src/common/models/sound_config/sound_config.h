#pragma once

#include "common/models/alias/alias.h"
#include "common/models/config/button_config.h"

namespace sonorell {

// A sound button of a preset. Equal when alias, index and label are equal.
class SoundConfig : public ButtonConfig {
public:
    SoundConfig(
        QString aliasProductionCode, int buttonIndex, std::optional<QString> displayName = std::nullopt)
        : ButtonConfig(std::move(aliasProductionCode), buttonIndex, std::move(displayName))
    {
    }

    // Any index is taken. A failure becomes SRWrappedException with the object's text.
    static SoundConfig fromJson(const Json& json);

    // The button for an installed alias: its production code and its name as the label.
    static SoundConfig fromLinkedAlias(int buttonIndex, const Alias& alias);

    bool operator==(const SoundConfig& other) const { return equalValues(other); }
};

} // namespace sonorell
