/*
 * Holds a stored layer and gives it three outward forms: the declaration for the database, the
 * document that is written and read back, and an ordered map for display. The property names are
 * spelled out separately in the declaration, in both document conversions and in the map, so
 * renaming or adding one means changing all four.
 */
#include "common/models/layer/layer_schema.h"

#include "common/persistence/db_doc.h"
#include "common/persistence/db_schema.h"

#include <QVariant>

namespace sonorell {

// An absent factor becomes 1.0 here, while an explicit 0.0 is kept, because value_or tests for
// presence and not for the number.
LayerSchema::LayerSchema(std::optional<double> initialVolume, std::optional<std::int64_t> layer,
    std::optional<FormulaSchema> formula, std::optional<double> balancerIncludeFactor,
    std::vector<double> balancerIncludeFactors)
    : m_initialVolume(initialVolume)
    , m_layer(layer)
    , m_formula(std::move(formula))
    , m_balancerIncludeFactor(balancerIncludeFactor.value_or(kDefaultBalancerIncludeFactor))
    , m_balancerIncludeFactors(std::move(balancerIncludeFactors))
{
}

DbSchemaRef LayerSchema::schema()
{
    static const DbSchemaRef declaration = std::make_shared<const DbObjectSchema>(
        QStringLiteral("LayerSchema"), DbObjectKind::embedded,
        std::vector<DbProperty> { db::real(QStringLiteral("initialVolume"), true),
            db::integer(QStringLiteral("layer"), true),
            db::object(QStringLiteral("formula"), QStringLiteral("FormulaSchema")),
            db::withDefault(db::real(QStringLiteral("balancerIncludeFactor")), kDefaultBalancerIncludeFactor),
            db::list(QStringLiteral("balancerIncludeFactors"), DbValueType::real) });
    return declaration;
}

nlohmann::ordered_json LayerSchema::toDoc() const
{
    // The JSON library takes a braced list for an object only if each element is a pair starting
    // with a string; one entry of another shape would turn the whole result into an array.
    return { { "initialVolume", dbdoc::of(m_initialVolume) }, { "layer", dbdoc::of(m_layer) },
        { "formula", dbdoc::ofEmbedded(m_formula) }, { "balancerIncludeFactor", m_balancerIncludeFactor },
        { "balancerIncludeFactors", dbdoc::of(m_balancerIncludeFactors) } };
}

LayerSchema LayerSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    // The factor arrives as a plain number, so the constructor's fallback to 1.0 plays no part on
    // this path.
    return LayerSchema(dbdoc::optReal(doc, "initialVolume"), dbdoc::optInteger(doc, "layer"),
        dbdoc::embedded<FormulaSchema>(doc, "formula"), dbdoc::real(doc, "balancerIncludeFactor"),
        dbdoc::realList(doc, "balancerIncludeFactors"));
}

OrderedTextMap LayerSchema::toMap() const
{
    // An absent value becomes an invalid QVariant, so its key still appears in the map. The cast
    // to qint64 matters where std::int64_t is long, for which QVariant has no exact constructor.
    return { { QStringLiteral("initialVolume"), m_initialVolume ? QVariant(*m_initialVolume) : QVariant() },
        { QStringLiteral("layer"), m_layer ? QVariant(static_cast<qint64>(*m_layer)) : QVariant() },
        { QStringLiteral("formula"), m_formula ? QVariant::fromValue(m_formula->toMap()) : QVariant() },
        { QStringLiteral("balancerIncludeFactor"), m_balancerIncludeFactor },
        { QStringLiteral("balancerIncludeFactors"), toVariantList(m_balancerIncludeFactors) } };
}

} // namespace sonorell
