/*
 * Checks how a list of layer values is scaled and spread over slots, and which lists are refused.
 * Each value belongs to the layer at the same list position, but its result goes to that layer's
 * slot, and slots without a layer hold -1.0. Both tests build their layers with onSlots and run
 * through a table of cases.
 */
#include "features/soundboard/extensions/layers_extension.h"
#include "support/flat_layer.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Makes one layer per entry in the given order. An empty entry stands for a layer without a slot.
std::vector<Layer> onSlots(const std::vector<std::optional<int>>& slots)
{
    std::vector<Layer> layers;
    for (const std::optional<int>& slot : slots) {
        layers.push_back(flatLayer(slot, 0.5));
    }
    return layers;
}

} // namespace

TEST(LayersExtensionTest, PutsEachScaledValueAtItsLayersSlot)
{
    struct Case {
        const char* name;
        std::vector<std::optional<int>> slots;
        QList<double> values;
        double factor;
        QList<double> expected;
    };
    // For slots 3 and 0 with values 0.1 and 0.2 and factor 10, slot 3 gets 1.0 and slot 0 gets
    // 2.0, while 1 and 2 stay at -1.0. An empty value list gives an empty result, even with layers
    // present.
    const Case cases[] = {
        { "a gap in the slots", { 0, 1, 3 }, { 0.2, 0.4, 0.6 }, 2.0, { 0.4, 0.8, -1.0, 1.2 } },
        { "no values, whatever the layers", { 0, 1 }, {}, 2.0, {} },
        { "no layers and no values", {}, {}, 2.0, {} },
        { "one layer beyond slot 0", { 2 }, { 0.5 }, 1.0, { -1.0, -1.0, 0.5 } },
        { "sized by the highest slot, not the last", { 3, 0 }, { 0.1, 0.2 }, 10.0, { 2.0, -1.0, -1.0, 1.0 } },
        { "silent layers stay silent", { 0, 1 }, { 0.0, 0.0 }, 100.0, { 0.0, 0.0 } },
    };
    for (const Case& c : cases) {
        const QList<double> volumes
            = LayersExtension::getBalancedLayerVolumes(onSlots(c.slots), c.values, c.factor);
        // The sizes must match before the loop, which reads both lists by the same index.
        ASSERT_EQ(volumes.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < volumes.size(); ++i) {
            EXPECT_DOUBLE_EQ(volumes[i], c.expected[i]) << c.name << " slot " << i;
        }
    }
}

TEST(LayersExtensionTest, RefusesLayerListsWithoutASlotForEachValue)
{
    struct Case {
        std::vector<std::optional<int>> slots;
        QList<double> values;
        const char* error;
    };
    // The error names the layer's position in the list, not its slot. The last two cases have too
    // few and too many values.
    const Case cases[] = {
        { { 0, std::nullopt }, { 0.1, 0.2 }, "Invalid argument(s): layer 1 has no slot index (null)" },
        { { -1, 0 }, { 0.1, 0.2 }, "Invalid argument(s): layer 0 has no slot index (-1)" },
        { { 0, 1 }, { 0.1 }, "Invalid argument(s): 1 layer values for 2 layers" },
        { {}, { 0.1 }, "Invalid argument(s): 1 layer values for 0 layers" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            raisedText([&] { LayersExtension::getBalancedLayerVolumes(onSlots(c.slots), c.values, 1.0); }),
            QString::fromLatin1(c.error));
    }
}
