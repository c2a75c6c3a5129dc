/*
 * Parses the layer objects in document order, gives each one without a slot its index, and only
 * then sorts the list by slot.
 */
#include "common/utils/json_converters/layers_converter.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace sonorell {

std::vector<Layer> LayersConverter::convert(const JsonList& list)
{
    std::vector<Layer> layers;
    layers.reserve(list.size());
    for (std::size_t position = 0; position < list.size(); ++position) {
        Layer layer = Layer::fromJson(list[position]);
        if (!layer.layer()) {
            layer = layer.copyWith(static_cast<int>(position));
        }
        layers.push_back(std::move(layer));
    }
    // The comparison dereferences the slot unchecked, so the loop above must have filled each one.
    // Slots 2, none, 0 become 2, 1, 0 and sort to 0, 1, 2.
    std::stable_sort(
        layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return *a.layer() < *b.layer(); });
    return layers;
}

std::vector<Layer> LayersConverter::readField(const Json& json, std::string_view blockName)
{
    return convert(getJsonObjectListField(json, "layers", blockName));
}

} // namespace sonorell
