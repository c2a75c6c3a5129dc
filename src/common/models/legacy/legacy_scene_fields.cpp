/*
 * Keeps the properties that both kinds of old scene share and converts them on behalf of the
 * derived classes. A derived class starts its own document, map or property list and has this part
 * fill in the shared entries; on reading, it wraps the fields that fromDoc() returns.
 */
#include "common/models/legacy/legacy_scene_fields.h"

#include "common/models/config/schema_support.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_value.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

LegacySceneFields::LegacySceneFields(QString name, qint64 listPosition,
    std::optional<ParametersSchemaOld> parameters, MicroDateTime updatedTime)
    : m_name(std::move(name))
    , m_listPosition(listPosition)
    , m_parameters(std::move(parameters))
    , m_updatedTime(updatedTime)
{
}

std::vector<DbProperty> LegacySceneFields::properties()
{
    // The type name "ParametersSchema" has to equal the name that ParametersSchemaOld::schema()
    // declares.
    return { db::text(QStringLiteral("name")), db::integer(QStringLiteral("listPosition")),
        db::object(QStringLiteral("parameters"), QStringLiteral("ParametersSchema")),
        db::timestamp(QStringLiteral("updatedTime")) };
}

LegacySceneFields LegacySceneFields::fromDoc(const nlohmann::ordered_json& doc)
{
    // In a document the update time is text: appendToDoc() writes it with dbTimestampText and it
    // is parsed back here, so both sides must keep to one format.
    return LegacySceneFields(dbdoc::text(doc, "name"), dbdoc::integer(doc, "listPosition"),
        dbdoc::embedded<ParametersSchemaOld>(doc, "parameters"),
        dbMicroTimestampFromText(dbdoc::text(doc, "updatedTime")));
}

void LegacySceneFields::appendToDoc(nlohmann::ordered_json& doc) const
{
    // Assigning by key puts a new key at the end of an ordered document and overwrites one that
    // exists, so whatever the caller wrote earlier stays in front.
    doc["name"] = dbdoc::of(m_name);
    doc["listPosition"] = m_listPosition;
    doc["parameters"] = dbdoc::ofEmbedded(m_parameters);
    doc["updatedTime"] = dbTimestampText(m_updatedTime).toStdString();
}

void LegacySceneFields::appendToMap(OrderedTextMap& map) const
{
    map.append({ QStringLiteral("name"), m_name });
    map.append({ QStringLiteral("listPosition"), m_listPosition });
    map.append({ QStringLiteral("parameters"), SchemaSupport::embedded(m_parameters) });
}

} // namespace sonorell
