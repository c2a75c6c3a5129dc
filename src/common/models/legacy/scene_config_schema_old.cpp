/*
 * Gives the stored scene its database name and turns the protected conversions of
 * LegacySceneFields into complete documents and maps, adding no property of its own.
 */
#include "common/models/legacy/scene_config_schema_old.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

DbSchemaRef SceneConfigSchemaOld::schema()
{
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("SceneConfigSchema"), DbObjectKind::topLevel, properties());
    return declaration;
}

nlohmann::ordered_json SceneConfigSchemaOld::toDoc() const
{
    // Started as an empty object because a default-constructed JSON value is null.
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    appendToDoc(doc);
    return doc;
}

SceneConfigSchemaOld SceneConfigSchemaOld::fromDoc(const nlohmann::ordered_json& doc)
{
    // The base class has to be named: a plain fromDoc would find this very function and recurse.
    return SceneConfigSchemaOld(LegacySceneFields::fromDoc(doc));
}

OrderedTextMap SceneConfigSchemaOld::toMap() const
{
    OrderedTextMap map;
    appendToMap(map);
    return map;
}

} // namespace sonorell
