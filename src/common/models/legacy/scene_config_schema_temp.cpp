/*
 * Declares and converts the temporary scene copy, which is the shared scene fields preceded by the
 * id of a preset. Each output starts with that id and then lets LegacySceneFields append the rest,
 * so the order is the same in the declaration, the document and the map.
 */
#include "common/models/legacy/scene_config_schema_temp.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

DbSchemaRef SceneConfigSchemaTemp::schema()
{
    static const DbSchemaRef declaration = [] {
        std::vector<DbProperty> declared { db::text(QStringLiteral("presetId")) };
        const std::vector<DbProperty> more = properties();
        declared.insert(declared.end(), more.begin(), more.end());
        return std::make_shared<const DbObjectSchema>(
            QStringLiteral("SceneConfigSchemaTemp"), DbObjectKind::topLevel, std::move(declared));
    }();
    return declaration;
}

nlohmann::ordered_json SceneConfigSchemaTemp::toDoc() const
{
    // Both pairs of inner and outer braces count: this makes an object with one key, whereas a
    // single pair would make an array of two values.
    nlohmann::ordered_json doc = { { "presetId", dbdoc::of(m_presetId) } };
    appendToDoc(doc);
    return doc;
}

SceneConfigSchemaTemp SceneConfigSchemaTemp::fromDoc(const nlohmann::ordered_json& doc)
{
    // The id is read here because the shared fields know nothing of it; the base takes its four
    // properties from the same document.
    return SceneConfigSchemaTemp(dbdoc::text(doc, "presetId"), LegacySceneFields::fromDoc(doc));
}

OrderedTextMap SceneConfigSchemaTemp::toMap() const
{
    OrderedTextMap map { { QStringLiteral("presetId"), m_presetId } };
    appendToMap(map);
    return map;
}

} // namespace sonorell
