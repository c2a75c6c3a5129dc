#pragma once

#include "common/json/json_fields.h"
#include "common/models/config/config.h"

#include <optional>

namespace sonorell {

// A global ambience of a preset; globals have no button, their order is the list's order.
// Equal when alias and label are equal.
class GlobalConfig : public AliasConfig {
public:
    explicit GlobalConfig(QString aliasProductionCode, std::optional<QString> displayName = std::nullopt)
        : AliasConfig(std::move(aliasProductionCode))
        , m_displayName(std::move(displayName))
    {
    }

    const std::optional<QString>& displayName() const { return m_displayName; }

    // A failure becomes SRWrappedException with the object's text.
    static GlobalConfig fromJson(const Json& json);
    // "aliasProductionCode", "displayName" (null when none).
    Json toJson() const;

    bool operator==(const GlobalConfig& other) const
    {
        return aliasProductionCode() == other.aliasProductionCode() && m_displayName == other.m_displayName;
    }

private:
    std::optional<QString> m_displayName;
};

} // namespace sonorell
