#pragma once

#include "common/json/json_fields.h"
#include "common/models/formula/formula.h"

#include <optional>
#include <vector>

namespace sonorell {

// One layer of an engine page: the slot it drives, the formula that turns intensity and mood into
// its volume, and its weights in the balancing of the page's layers. Immutable.
class Layer {
public:
    Layer(std::optional<double> initialVolume, std::optional<int> layer, Formula formula,
        double balancerIncludeFactor = 1.0, std::vector<double> balancerIncludeFactors = {});

    // Reads one layer object (block "layers"); a layer without "layer" is left without a slot.
    static Layer fromJson(const Json& json);

    // The same layer driving another slot.
    Layer copyWith(std::optional<int> layer) const;
    // The per-mood weight where the list has one for mood, else balancerIncludeFactor.
    double balancerIncludeFactorForMood(int mood) const;
    // The formula at x with this layer's initial volume and the given mood index.
    double evaluateFormula(int mood, double x) const;

    // Absent: the formula's own level applies.
    std::optional<double> initialVolume() const { return m_initialVolume; }
    // Counted from 0; every layer read through the layers converter has one.
    std::optional<int> layer() const { return m_layer; }
    const Formula& formula() const { return m_formula; }
    double balancerIncludeFactor() const { return m_balancerIncludeFactor; }
    const std::vector<double>& balancerIncludeFactors() const { return m_balancerIncludeFactors; }

    bool operator==(const Layer&) const = default;

private:
    std::optional<double> m_initialVolume;
    std::optional<int> m_layer;
    Formula m_formula;
    double m_balancerIncludeFactor;
    std::vector<double> m_balancerIncludeFactors;
};

} // namespace sonorell
