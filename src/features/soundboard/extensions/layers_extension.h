#pragma once

#include "common/models/layer/layer.h"

#include <QList>

#include <vector>

namespace sonorell::LayersExtension {

// The per-slot volume list the engine expects: one entry per slot from 0 to the highest layer
// index, each layer's value times factor at its slot and -1.0 where no layer plays. values holds
// one value per layer, in layer order; an empty value list gives an empty list. A layer without
// index or with a negative one, or a value list of another length than the layers, raises
// ArgumentError: such content has no slot to put the value in.
QList<double> getBalancedLayerVolumes(
    const std::vector<Layer>& layers, const QList<double>& values, double factor);

} // namespace sonorell::LayersExtension
