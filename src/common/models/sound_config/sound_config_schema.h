/*
 * Gives the shared button record a distinct type for sounds. Fields and document reading come from
 * ButtonConfigSchema.
 */
#pragma once

#include "common/models/config/button_config_schema.h"

namespace sonorell {

// A sound button inside a stored preset (embedded).
class SoundConfigSchema : public ButtonConfigSchema {
public:
    SoundConfigSchema(
        QString aliasProductionCode, qint64 buttonIndex, std::optional<QString> displayName = std::nullopt)
        : ButtonConfigSchema(std::move(aliasProductionCode), buttonIndex, std::move(displayName))
    {
    }

    static DbSchemaRef schema();
    // Naming the type here makes the shared reader return a SoundConfigSchema.
    static SoundConfigSchema fromDoc(const nlohmann::ordered_json& doc)
    {
        return fromDocAs<SoundConfigSchema>(doc);
    }
};

} // namespace sonorell
