/*
 * Checks how a JSON list of layers is turned into Layer objects: which slot each layer gets, the
 * order they come back in and the exception text a broken list raises. slotsAndVolumes() runs the
 * converter and reduces the result to slot and volume pairs, so the first test compares whole
 * lists. The second test runs the same helper inside raisedText() and compares the text it gets
 * back.
 */
#include "common/utils/json_converters/layers_converter.h"
#include "support/raised.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The layers' initial volumes tell them apart after sorting.
std::vector<std::pair<int, double>> slotsAndVolumes(const char* layers)
{
    std::vector<std::pair<int, double>> result;
    for (const Layer& layer : LayersConverter::readField(parseJson(QByteArray(layers)), "local")) {
        // Both values are dereferenced without a check, so JSON given to this helper needs an
        // initialVolume in each layer. The slot may be left out, as the converter fills it in.
        result.emplace_back(*layer.layer(), *layer.initialVolume());
    }
    return result;
}

} // namespace

TEST(LayersConverterTest, MissingSlotsTakeThePositionThenTheListIsSortedStably)
{
    // In the third case the layers at positions 1 and 2 have no slot and take 1 and 2, then sort
    // before the explicit 3. In the fourth, position 1 yields slot 1, which is already taken:
    // duplicates stay, in input order.
    const std::pair<const char*, std::vector<std::pair<int, double>>> cases[] = {
        { R"({"layers": []})", {} },
        { R"({"layers": [{"initialVolume": 0.1, "formula": {"type": "none", "constantNames": [], "constantValues": []}},
                        {"initialVolume": 0.2, "formula": {"type": "none", "constantNames": [], "constantValues": []}}]})",
            { { 0, 0.1 }, { 1, 0.2 } } },
        { R"({"layers": [
            {"initialVolume": 0.1, "layer": 3, "formula": {"type": "none", "constantNames": [], "constantValues": []}},
            {"initialVolume": 0.2, "formula": {"type": "none", "constantNames": [], "constantValues": []}},
            {"initialVolume": 0.3, "formula": {"type": "none", "constantNames": [], "constantValues": []}}]})",
            { { 1, 0.2 }, { 2, 0.3 }, { 3, 0.1 } } },
        { R"({"layers": [
            {"initialVolume": 0.1, "layer": 1, "formula": {"type": "none", "constantNames": [], "constantValues": []}},
            {"initialVolume": 0.2, "formula": {"type": "none", "constantNames": [], "constantValues": []}}]})",
            { { 1, 0.1 }, { 1, 0.2 } } },
        { R"({"layers": [
            {"initialVolume": 0.1, "layer": 5, "formula": {"type": "none", "constantNames": [], "constantValues": []}},
            {"initialVolume": 0.2, "layer": 0, "formula": {"type": "none", "constantNames": [], "constantValues": []}},
            {"initialVolume": 0.3, "layer": 5, "formula": {"type": "none", "constantNames": [], "constantValues": []}}]})",
            { { 0, 0.2 }, { 5, 0.1 }, { 5, 0.3 } } },
    };
    for (const auto& [layers, expected] : cases) {
        EXPECT_EQ(slotsAndVolumes(layers), expected) << layers;
    }
}

TEST(LayersConverterTest, TheListIsReadInTheCallersBlockAndAnyBrokenLayerFailsIt)
{
    // The empty object lacks a formula too, yet the message is about the list, so element types
    // are checked before a layer is read.
    EXPECT_EQ(raisedText([] { slotsAndVolumes(R"({"layers": [{}, 3]})"); }),
        QStringLiteral("JsonFormatException: Field \"layers\" found inside \"local\" has an unexpected type "
                       "(Expected: [List<Object>], Found: [List<dynamic>])."));
    EXPECT_EQ(raisedText([] { slotsAndVolumes(R"({"tracks": []})"); }),
        QStringLiteral("JsonFormatException: No field \"layers\" found inside block \"local\""));
    // Inside a layer the block is called "layers", no longer the caller's "local".
    EXPECT_EQ(raisedText([] { slotsAndVolumes(R"({"layers": [{"layer": 0}]})"); }),
        QStringLiteral("JsonFormatException: No field \"formula\" found inside block \"layers\""));
}
