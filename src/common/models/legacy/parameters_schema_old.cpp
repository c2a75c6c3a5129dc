/*
 * Declares a scene's parameters as an object embedded in its owner, and converts them to and from
 * a document and to a display map. No member is optional, so reading supplies a value for all
 * seven. The scene classes reach this code through the "parameters" property of LegacySceneFields.
 */
#include "common/models/legacy/parameters_schema_old.h"

#include "common/models/variant_list.h"
#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

// Values are kept as given, without a check of range or list length: both an empty
// trianglePosition and [0.2, 0.3, 0.5] are accepted.
ParametersSchemaOld::ParametersSchemaOld(qint64 buttonIndex, QString situation, QString mood,
    double intensity, std::vector<qint64> globalsIndex, double globalsIntensity,
    std::vector<double> trianglePosition)
    : m_buttonIndex(buttonIndex)
    , m_situation(std::move(situation))
    , m_mood(std::move(mood))
    , m_intensity(intensity)
    , m_globalsIndex(std::move(globalsIndex))
    , m_globalsIntensity(globalsIntensity)
    , m_trianglePosition(std::move(trianglePosition))
{
}

DbSchemaRef ParametersSchemaOld::schema()
{
    // The declared name lacks the "Old" of the class. Scenes refer to this type by that string, so
    // changing it here means changing it there too.
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("ParametersSchema"), DbObjectKind::embedded,
            std::vector<DbProperty> { db::integer(QStringLiteral("buttonIndex")),
                db::text(QStringLiteral("situation")), db::text(QStringLiteral("mood")),
                db::real(QStringLiteral("intensity")),
                db::list(QStringLiteral("globalsIndex"), DbValueType::integer),
                db::real(QStringLiteral("globalsIntensity")),
                db::list(QStringLiteral("trianglePosition"), DbValueType::real) });
    return declaration;
}

nlohmann::ordered_json ParametersSchemaOld::toDoc() const
{
    // The JSON library can store numbers and a vector of integers directly, but it does not know
    // QString, so the texts have to go through dbdoc::of.
    return { { "buttonIndex", m_buttonIndex }, { "situation", dbdoc::of(m_situation) },
        { "mood", dbdoc::of(m_mood) }, { "intensity", m_intensity }, { "globalsIndex", m_globalsIndex },
        { "globalsIntensity", m_globalsIntensity }, { "trianglePosition", dbdoc::of(m_trianglePosition) } };
}

ParametersSchemaOld ParametersSchemaOld::fromDoc(const nlohmann::ordered_json& doc)
{
    std::vector<qint64> globalsIndex;
    // Copied one by one because a vector of std::int64_t is not convertible to a vector of qint64
    // where the two are distinct types. An empty list leaves globalsIndex empty.
    for (const std::int64_t id : dbdoc::integerList(doc, "globalsIndex")) {
        globalsIndex.push_back(id);
    }
    // The arguments are matched by position. The situation and the mood are both text, and the two
    // intensities are both doubles, so swapping such a pair would still compile and mix up the
    // stored values.
    return ParametersSchemaOld(dbdoc::integer(doc, "buttonIndex"), dbdoc::text(doc, "situation"),
        dbdoc::text(doc, "mood"), dbdoc::real(doc, "intensity"), std::move(globalsIndex),
        dbdoc::real(doc, "globalsIntensity"), dbdoc::realList(doc, "trianglePosition"));
}

OrderedTextMap ParametersSchemaOld::toMap() const
{
    return { { QStringLiteral("buttonIndex"), m_buttonIndex }, { QStringLiteral("situation"), m_situation },
        { QStringLiteral("mood"), m_mood }, { QStringLiteral("intensity"), m_intensity },
        { QStringLiteral("globalsIndex"), variantList(m_globalsIndex) },
        { QStringLiteral("globalsIntensity"), m_globalsIntensity },
        { QStringLiteral("trianglePosition"), variantList(m_trianglePosition) } };
}

} // namespace sonorell
