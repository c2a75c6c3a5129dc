#pragma once

#include "common/models/layer/layer.h"

#include <QList>

#include <vector>

namespace sonorell::LayerBalancing {

// The per-slot volumes of a layered page balanced to `target`: each layer's formula value at the
// intensity for the mood, scaled by k = target / sqrt(sum of weight * value^2) (0.01 in place of a
// zero root), the weight being the layer's balancer include factor for the mood. No layers give an
// empty list; unsupported layer lists raise (LayersExtension::getBalancedLayerVolumes).
QList<double> balancedLayerVolumes(
    const std::vector<Layer>& layers, int mood, double intensity, double target);

} // namespace sonorell::LayerBalancing
