#include "features/soundboard/extensions/layers_extension.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <algorithm>

namespace sonorell::LayersExtension {

QList<double> getBalancedLayerVolumes(
    const std::vector<Layer>& layers, const QList<double>& values, double factor)
{
    if (values.isEmpty()) {
        return {};
    }
    if (static_cast<std::size_t>(values.size()) != layers.size()) {
        throw ArgumentError(
            QStringLiteral("%1 layer values for %2 layers").arg(values.size()).arg(layers.size()));
    }
    int highest = -1;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const std::optional<int> index = layers[i].layer();
        if (!index || *index < 0) {
            throw ArgumentError(QStringLiteral("layer %1 has no slot index (%2)")
                                    .arg(i)
                                    .arg(index ? QString::number(*index) : QStringLiteral("null")));
        }
        highest = std::max(highest, *index);
    }
    // Sized by the highest index, not the last layer's, so that content listing its layers out of
    // order still gets a slot for each of them.
    QList<double> volumes(highest + 1, -1.0);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        volumes[*layers[i].layer()] = values[static_cast<qsizetype>(i)] * factor;
    }
    return volumes;
}

} // namespace sonorell::LayersExtension
