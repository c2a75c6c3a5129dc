#include "common/models/formula/formula_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

// Only nullopt is replaced by a default; an explicit 0.0 stays 0.0.
FormulaSchema::FormulaSchema(QString type, std::optional<double> initialVolume,
    std::optional<double> moodFactor, std::vector<double> moodFactors, QStringList constantNames,
    std::vector<double> constantValues)
    : m_initialVolume(initialVolume.value_or(kDefaultInitialVolume))
    , m_type(std::move(type))
    , m_moodFactor(moodFactor.value_or(kDefaultMoodFactor))
    , m_moodFactors(std::move(moodFactors))
    , m_constantNames(std::move(constantNames))
    , m_constantValues(std::move(constantValues))
{
}

DbSchemaRef FormulaSchema::schema()
{
    // Built on the first call and shared by later ones. Its defaults are the constants the
    // constructor uses, so a declared default and a constructed one agree.
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("FormulaSchema"), DbObjectKind::embedded,
            std::vector<DbProperty> {
                db::withDefault(db::real(QStringLiteral("initialVolume")), kDefaultInitialVolume),
                db::text(QStringLiteral("type")),
                db::withDefault(db::real(QStringLiteral("moodFactor")), kDefaultMoodFactor),
                db::list(QStringLiteral("moodFactors"), DbValueType::real),
                db::list(QStringLiteral("constantNames"), DbValueType::text),
                db::list(QStringLiteral("constantValues"), DbValueType::real) });
    return declaration;
}

nlohmann::ordered_json FormulaSchema::toDoc() const
{
    // The JSON library turns this list into an object because each entry is a pair starting with a
    // string; an entry of another form would make the whole an array.
    return { { "initialVolume", m_initialVolume }, { "type", dbdoc::of(m_type) },
        { "moodFactor", m_moodFactor }, { "moodFactors", dbdoc::of(m_moodFactors) },
        { "constantNames", dbdoc::of(m_constantNames) }, { "constantValues", dbdoc::of(m_constantValues) } };
}

FormulaSchema FormulaSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The arguments follow the constructor, with the type first, not the document, where the
    // initial volume leads.
    return FormulaSchema(dbdoc::text(doc, "type"), dbdoc::real(doc, "initialVolume"),
        dbdoc::real(doc, "moodFactor"), dbdoc::realList(doc, "moodFactors"),
        dbdoc::textList(doc, "constantNames"), dbdoc::realList(doc, "constantValues"));
}

OrderedTextMap FormulaSchema::toMap() const
{
    // Text lists fit a QVariant as they are, while the vectors of doubles are first converted to
    // variant lists.
    return { { QStringLiteral("initialVolume"), m_initialVolume }, { QStringLiteral("type"), m_type },
        { QStringLiteral("moodFactor"), m_moodFactor },
        { QStringLiteral("moodFactors"), toVariantList(m_moodFactors) },
        { QStringLiteral("constantNames"), m_constantNames },
        { QStringLiteral("constantValues"), toVariantList(m_constantValues) } };
}

QVariantList toVariantList(const std::vector<double>& values)
{
    QVariantList list;
    for (const double value : values) {
        list << value;
    }
    return list;
}

} // namespace sonorell
