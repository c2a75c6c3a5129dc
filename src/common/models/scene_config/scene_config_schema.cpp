#include "common/models/scene_config/scene_config_schema.h"

#include "common/models/config/schema_support.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_value.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

DbSchemaRef SceneConfigSchema::schema()
{
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("SceneConfigSchema"), DbObjectKind::embedded,
            std::vector<DbProperty> { db::text(QStringLiteral("id")), db::text(QStringLiteral("name")),
                db::integer(QStringLiteral("listPosition")),
                db::object(QStringLiteral("parameters"), QStringLiteral("ParametersSchema")),
                db::timestamp(QStringLiteral("updatedTime")) });
    return declaration;
}

nlohmann::ordered_json SceneConfigSchema::toDoc() const
{
    // The time is written as text and fromDoc parses it back, so both helpers must agree on the
    // format. The null is spelled as ordered_json to give both branches of the conditional one
    // type.
    return { { "id", dbdoc::of(m_id) }, { "name", dbdoc::of(m_name) }, { "listPosition", m_listPosition },
        { "parameters", m_parameters ? m_parameters->toDoc() : nlohmann::ordered_json(nullptr) },
        { "updatedTime", dbTimestampText(m_updatedTime).toStdString() } };
}

SceneConfigSchema SceneConfigSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    std::optional<ParametersSchema> parameters;
    // A missing key and an explicit null both leave the parameters empty.
    if (const auto it = doc.find("parameters"); it != doc.end() && !it->is_null()) {
        parameters = ParametersSchema::fromDoc(*it);
    }
    return SceneConfigSchema(dbdoc::text(doc, "id"), dbdoc::text(doc, "name"),
        dbdoc::integer(doc, "listPosition"), std::move(parameters),
        dbMicroTimestampFromText(dbdoc::text(doc, "updatedTime")));
}

OrderedTextMap SceneConfigSchema::toMap() const
{
    // The time goes under "updateTime" here, unlike "updatedTime" in the document, so this map
    // cannot be fed to fromDoc.
    return { { QStringLiteral("id"), m_id }, { QStringLiteral("name"), m_name },
        { QStringLiteral("listPosition"), m_listPosition },
        { QStringLiteral("updateTime"), m_updatedTime.toDateTime() },
        { QStringLiteral("parameters"), SchemaSupport::embedded(m_parameters) } };
}

} // namespace sonorell
