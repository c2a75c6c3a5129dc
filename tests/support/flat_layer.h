#pragma once

#include "common/models/layer/layer.h"

#include <optional>
#include <vector>

namespace sonorell::tests {

// A layer on `slot` whose formula gives `value` at every intensity, times the formula's mood
// factor for the mood index (moodFactors[mood], 1 outside the list).
inline Layer flatLayer(std::optional<int> slot, double value, std::vector<double> moodFactors = {},
    std::vector<double> balancerIncludeFactors = {}, double balancerIncludeFactor = 1.0)
{
    // type7 with d = 0 and s = 0 is 2 * g * lo: the layer's initial volume stands in for lo.
    const Formula formula(0.0, FormulaType::type7, 1.0, std::move(moodFactors),
        { { QStringLiteral("d"), 0.0 }, { QStringLiteral("s"), 0.0 }, { QStringLiteral("max"), 100.0 } });
    return Layer(value / 2, slot, formula, balancerIncludeFactor, std::move(balancerIncludeFactors));
}

// A target curve that gives `target` at every intensity.
inline Formula flatCurve(double target)
{
    return Formula(target / 2, FormulaType::type7, 1.0, {},
        { { QStringLiteral("d"), 0.0 }, { QStringLiteral("s"), 0.0 }, { QStringLiteral("max"), 100.0 } });
}

} // namespace sonorell::tests
