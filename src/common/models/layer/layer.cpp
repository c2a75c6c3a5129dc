/*
 * Reads a layer from JSON and answers its mood-dependent values. Reading goes field by field and
 * builds the layer only at the end, so a failing field leaves no half-built object. The volume
 * calculation itself is left to the formula, to which the layer adds its initial volume.
 */
#include "common/models/layer/layer.h"

#include "common/extensions/list_extension.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr const char* kLayerBlock = "layers";

} // namespace

Layer::Layer(std::optional<double> initialVolume, std::optional<int> layer, Formula formula,
    double balancerIncludeFactor, std::vector<double> balancerIncludeFactors)
    : m_initialVolume(initialVolume)
    , m_layer(layer)
    , m_formula(std::move(formula))
    , m_balancerIncludeFactor(balancerIncludeFactor)
    , m_balancerIncludeFactors(std::move(balancerIncludeFactors))
{
}

Layer Layer::fromJson(const Json& json)
{
    // Strict on purpose: an initial volume written as an integer (1) is refused, unlike the factors.
    const std::optional<double> initialVolume
        = getJsonOptionalField<double>(json, "initialVolume", kLayerBlock);
    const std::optional<int> layer = getJsonOptionalField<int>(json, "layer", kLayerBlock);
    Formula formula = Formula::fromJson(getJsonObjectField(json, "formula", kLayerBlock));
    const double balancerIncludeFactor = getJsonDoubleField(json, "balancerIncludeFactor", kLayerBlock, 1.0);
    std::vector<double> balancerIncludeFactors;
    // Only a missing key leaves the list empty; a key that is present, even with null, goes
    // through the list reader.
    if (json.contains("balancerIncludeFactors")) {
        balancerIncludeFactors = getJsonDoubleListField(json, "balancerIncludeFactors", kLayerBlock);
    }
    return Layer(
        initialVolume, layer, std::move(formula), balancerIncludeFactor, std::move(balancerIncludeFactors));
}

Layer Layer::copyWith(std::optional<int> layer) const
{
    Layer copy = *this;
    // The argument is taken as it is, so nullopt removes the slot instead of keeping the old one.
    copy.m_layer = layer;
    return copy;
}

double Layer::balancerIncludeFactorForMood(int mood) const
{
    // With factors {0.5, 0.8} and a single factor of 1.0, mood 1 gives 0.8 and mood 5 gives 1.0.
    return ListExtensions::elementAtOr(m_balancerIncludeFactors, mood, m_balancerIncludeFactor);
}

double Layer::evaluateFormula(int mood, double x) const
{
    // The formula takes x first and mood last, the reverse of this method's own order.
    return m_formula.evaluate(x, m_initialVolume, mood);
}

} // namespace sonorell
