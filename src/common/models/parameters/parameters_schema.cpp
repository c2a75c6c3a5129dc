#include "common/models/parameters/parameters_schema.h"

#include "common/models/config/schema_support.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

ParametersSchema::ParametersSchema(qint64 buttonIndex, QString situation, QString mood, double intensity,
    QStringList globalsProductionCodes, double globalsIntensity, std::vector<double> trianglePosition,
    std::optional<QString> musicAliasProductionCode)
    : m_buttonIndex(buttonIndex)
    , m_situation(std::move(situation))
    , m_mood(std::move(mood))
    , m_intensity(intensity)
    , m_globalsProductionCodes(std::move(globalsProductionCodes))
    , m_globalsIntensity(globalsIntensity)
    , m_trianglePosition(std::move(trianglePosition))
    , m_musicAliasProductionCode(std::move(musicAliasProductionCode))
{
}

DbSchemaRef ParametersSchema::schema()
{
    // Built on the first call and shared from then on. The kind is embedded: the parameters live
    // inside the scene that holds them. Only musicAliasProductionCode carries the extra flag,
    // being the one optional value.
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("ParametersSchema"), DbObjectKind::embedded,
            std::vector<DbProperty> { db::integer(QStringLiteral("buttonIndex")),
                db::text(QStringLiteral("situation")), db::text(QStringLiteral("mood")),
                db::real(QStringLiteral("intensity")),
                db::list(QStringLiteral("globalsProductionCodes"), DbValueType::text),
                db::real(QStringLiteral("globalsIntensity")),
                db::list(QStringLiteral("trianglePosition"), DbValueType::real),
                db::text(QStringLiteral("musicAliasProductionCode"), true) });
    return declaration;
}

nlohmann::ordered_json ParametersSchema::toDoc() const
{
    // The nested braces become a JSON object because each entry is a pair that starts with a
    // string; one entry of another shape would turn the whole value into an array.
    return { { "buttonIndex", m_buttonIndex }, { "situation", dbdoc::of(m_situation) },
        { "mood", dbdoc::of(m_mood) }, { "intensity", m_intensity },
        { "globalsProductionCodes", dbdoc::of(m_globalsProductionCodes) },
        { "globalsIntensity", m_globalsIntensity }, { "trianglePosition", m_trianglePosition },
        { "musicAliasProductionCode", dbdoc::of(m_musicAliasProductionCode) } };
}

ParametersSchema ParametersSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The weights are read directly from the document: at() throws when the key is missing, and
    // get() throws when the value is not an array of numbers. Whole numbers are converted to
    // double here, unlike in Parameters::fromJson, which refuses them.
    return ParametersSchema(dbdoc::integer(doc, "buttonIndex"), dbdoc::text(doc, "situation"),
        dbdoc::text(doc, "mood"), dbdoc::real(doc, "intensity"),
        dbdoc::textList(doc, "globalsProductionCodes"), dbdoc::real(doc, "globalsIntensity"),
        doc.at("trianglePosition").get<std::vector<double>>(),
        dbdoc::optText(doc, "musicAliasProductionCode"));
}

OrderedTextMap ParametersSchema::toMap() const
{
    // QVariant has no built-in form for a vector of doubles, so the weights are copied one by one;
    // the QStringList of codes goes in directly.
    QVariantList trianglePosition;
    for (const double value : m_trianglePosition) {
        trianglePosition << value;
    }
    return { { QStringLiteral("buttonIndex"), m_buttonIndex }, { QStringLiteral("situation"), m_situation },
        { QStringLiteral("mood"), m_mood }, { QStringLiteral("intensity"), m_intensity },
        { QStringLiteral("globalsProductionCodes"), m_globalsProductionCodes },
        { QStringLiteral("globalsIntensity"), m_globalsIntensity },
        { QStringLiteral("trianglePosition"), trianglePosition },
        { QStringLiteral("musicAliasProductionCode"), SchemaSupport::optional(m_musicAliasProductionCode) } };
}

} // namespace sonorell
