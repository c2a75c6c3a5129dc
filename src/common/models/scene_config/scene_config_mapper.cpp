/*
 * Converts a scene between the form presets hold in memory and the embedded form stored in the
 * database. Both directions copy field by field, parameters included, so a new field has to be
 * carried through both functions to survive a save and a load.
 */
#include "common/models/scene_config/scene_config_mapper.h"

#include "common/exception_handling/base_exception.h"

namespace sonorell {

SceneConfig SceneConfigMapper::mapToA(const SceneConfigSchema& schema) const
{
    // Parameters are optional in the stored form but not in the model, so this check has to come
    // before the dereference below. The id in the message tells which scene failed.
    if (!schema.parameters()) {
        throw SRException(QStringLiteral("Stored scene has no parameters: ") + schema.id());
    }
    const ParametersSchema& stored = *schema.parameters();
    Parameters parameters({ .buttonIndex = static_cast<int>(stored.buttonIndex()),
        .situation = stored.situation(),
        .mood = stored.mood(),
        .intensity = stored.intensity(),
        .globalsProductionCodes = stored.globalsProductionCodes(),
        .globalsIntensity = stored.globalsIntensity(),
        .trianglePosition = stored.trianglePosition(),
        .musicAliasProductionCode = stored.musicAliasProductionCode() });
    // Stored integers have 64 bits; the cast returns a list position unchanged only when it fits
    // an int.
    return SceneConfig(UuidValue(idFromStored(schema.id())), schema.name(),
        static_cast<int>(schema.listPosition()), std::move(parameters), schema.updatedTime());
}

SceneConfigSchema SceneConfigMapper::mapToB(const SceneConfig& model) const
{
    const Parameters& parameters = model.parameters();
    return SceneConfigSchema(model.id().uuid(), model.name(), model.listPosition(),
        ParametersSchema(parameters.buttonIndex(), parameters.situation(), parameters.mood(),
            parameters.intensity(), parameters.globalsProductionCodes(), parameters.globalsIntensity(),
            parameters.trianglePosition(), parameters.musicAliasProductionCode()),
        model.updatedTime());
}

} // namespace sonorell
