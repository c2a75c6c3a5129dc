/*
 * Converts a layer between its stored form and the program's own form, leaving the nested formula
 * to the formula mapper in both directions.
 */
#include "common/models/layer/layer_mapper.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

namespace sonorell {

Layer LayerMapper::mapToA(const LayerSchema& schema) const
{
    // The stored formula is optional but a Layer is built with one, so this check has to precede
    // the dereference below.
    if (!schema.formula()) {
        throw ArgumentError(QStringLiteral("LayerSchema has no formula"));
    }
    Formula formula = m_formulaMapper.mapToA(*schema.formula());
    const std::optional<std::int64_t> slot = schema.layer();
    // The stored slot is narrowed from 64 bits to int, and an absent slot stays absent rather than
    // becoming 0.
    return Layer(schema.initialVolume(), slot ? std::optional<int>(static_cast<int>(*slot)) : std::nullopt,
        std::move(formula), schema.balancerIncludeFactor(), schema.balancerIncludeFactors());
}

LayerSchema LayerMapper::mapToB(const Layer& layer) const
{
    return LayerSchema(layer.initialVolume(), layer.layer(), m_formulaMapper.mapToB(layer.formula()),
        layer.balancerIncludeFactor(), layer.balancerIncludeFactors());
}

} // namespace sonorell
