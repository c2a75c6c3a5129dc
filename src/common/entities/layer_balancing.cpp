/*
 * Evaluates each layer's volume formula, then scales the results by the target over their weighted
 * root sum of squares.
 */
#include "common/entities/layer_balancing.h"

#include "features/soundboard/extensions/layers_extension.h"

#include <cmath>

namespace sonorell::LayerBalancing {

QList<double> balancedLayerVolumes(
    const std::vector<Layer>& layers, int mood, double intensity, double target)
{
    QList<double> values;
    values.reserve(static_cast<qsizetype>(layers.size()));
    double weightedSquares = 0.0;
    for (const Layer& layer : layers) {
        const double value = layer.evaluateFormula(mood, intensity);
        values.append(value);
        // A layer whose include factor is 0 does not affect the root, yet its value is still
        // passed on for scaling. With factors of 1, values 0.3 and 0.4 give the root 0.5, so a
        // target of 1 scales by 2.
        weightedSquares += layer.balancerIncludeFactorForMood(mood) * value * value;
    }
    double root = std::sqrt(weightedSquares);
    // All layers silent: any finite factor keeps them at 0.
    if (root == 0.0) {
        root = 0.01;
    }
    return LayersExtension::getBalancedLayerVolumes(layers, values, target / root);
}

} // namespace sonorell::LayerBalancing
