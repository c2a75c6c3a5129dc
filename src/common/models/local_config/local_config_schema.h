/*
 * Gives the stored location button a type and schema name of its own, while its fields and
 * document reading come from the shared button schema.
 */
#pragma once

#include "common/models/config/button_config_schema.h"

namespace sonorell {

// A location button inside a stored preset (embedded).
class LocalConfigSchema : public ButtonConfigSchema {
public:
    // Adds no range check; LocalConfig::fromJson is where the index is held to 0 to 8.
    LocalConfigSchema(
        QString aliasProductionCode, qint64 buttonIndex, std::optional<QString> displayName = std::nullopt)
        : ButtonConfigSchema(std::move(aliasProductionCode), buttonIndex, std::move(displayName))
    {
    }

    static DbSchemaRef schema();
    static LocalConfigSchema fromDoc(const nlohmann::ordered_json& doc)
    {
        return fromDocAs<LocalConfigSchema>(doc);
    }
};

} // namespace sonorell
