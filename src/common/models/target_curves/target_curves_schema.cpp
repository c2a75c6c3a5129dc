/*
 * Declares the record of the four target curves and moves it to and from a database document. Each
 * curve is an embedded formula, so its content is left to FormulaSchema. Completeness is not
 * judged here; TargetCurvesMapper does that when it builds the model.
 */
#include "common/models/target_curves/target_curves_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

namespace sonorell {

TargetCurvesSchema::TargetCurvesSchema(std::optional<FormulaSchema> music,
    std::optional<FormulaSchema> combatMusic, std::optional<FormulaSchema> locals,
    std::optional<FormulaSchema> globals)
    : m_music(std::move(music))
    , m_combatMusic(std::move(combatMusic))
    , m_locals(std::move(locals))
    , m_globals(std::move(globals))
{
}

DbSchemaRef TargetCurvesSchema::schema()
{
    // The lambda runs once, on the first call. Taking the name from FormulaSchema's own
    // declaration keeps the four references in step with it if it is renamed.
    static const DbSchemaRef declaration = [] {
        const QString formula = FormulaSchema::schema()->name();
        return std::make_shared<const DbObjectSchema>(QStringLiteral("TargetCurvesSchema"),
            DbObjectKind::embedded,
            std::vector<DbProperty> { db::object(QStringLiteral("music"), formula),
                db::object(QStringLiteral("combatMusic"), formula),
                db::object(QStringLiteral("locals"), formula),
                db::object(QStringLiteral("globals"), formula) });
    }();
    return declaration;
}

nlohmann::ordered_json TargetCurvesSchema::toDoc() const
{
    return { { "music", dbdoc::ofEmbedded(m_music) }, { "combatMusic", dbdoc::ofEmbedded(m_combatMusic) },
        { "locals", dbdoc::ofEmbedded(m_locals) }, { "globals", dbdoc::ofEmbedded(m_globals) } };
}

TargetCurvesSchema TargetCurvesSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The arguments must follow the constructor's order, as all four share one type and a swap
    // would compile.
    return TargetCurvesSchema(dbdoc::embedded<FormulaSchema>(doc, "music"),
        dbdoc::embedded<FormulaSchema>(doc, "combatMusic"), dbdoc::embedded<FormulaSchema>(doc, "locals"),
        dbdoc::embedded<FormulaSchema>(doc, "globals"));
}

} // namespace sonorell
