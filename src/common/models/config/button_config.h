#pragma once

#include "common/json/json_fields.h"
#include "common/models/config/config.h"

#include <optional>

namespace sonorell {

// What a location button and a sound button have in common: the alias on the button, the
// button's index in its panel and an optional label.
class ButtonConfig : public AliasConfig {
public:
    int buttonIndex() const { return m_buttonIndex; }
    const std::optional<QString>& displayName() const { return m_displayName; }

    // "aliasProductionCode", "buttonIndex", "displayName" (null when none).
    Json toJson() const;

protected:
    ButtonConfig(QString aliasProductionCode, int buttonIndex, std::optional<QString> displayName)
        : AliasConfig(std::move(aliasProductionCode))
        , m_buttonIndex(buttonIndex)
        , m_displayName(std::move(displayName))
    {
    }

    // For the value equality of the two kinds, which never compare with each other.
    bool equalValues(const ButtonConfig& other) const
    {
        return aliasProductionCode() == other.aliasProductionCode() && m_buttonIndex == other.m_buttonIndex
            && m_displayName == other.m_displayName;
    }

private:
    int m_buttonIndex;
    std::optional<QString> m_displayName;
};

} // namespace sonorell
