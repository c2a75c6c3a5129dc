#pragma once

#include "common/json/json_fields.h"
#include "common/models/layer/layer.h"

#include <string_view>
#include <vector>

namespace sonorell {

// Turns the "layers" array of a content document into the layer list the assets hold: every
// layer has a slot, and the list is in ascending slot order.
class LayersConverter {
public:
    // The decoded array's objects: a layer without "layer" takes its position, counted from 0;
    // then a stable sort by slot, so equal slots keep their document order.
    static std::vector<Layer> convert(const JsonList& list);
    // The required "layers" key of json, read as a list of objects in the caller's block.
    static std::vector<Layer> readField(const Json& json, std::string_view blockName);
};

} // namespace sonorell
