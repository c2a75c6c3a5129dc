/*
 * Checks the formula that turns layers into one volume per slot. Each case gives layers, a mood
 * and a target; the layer values are scaled by k = target / d, where d is the root of the weighted
 * sum of their squares. The result runs from slot 0 to the highest slot used, with -1 where no
 * layer sits.
 */
#include "common/entities/layer_balancing.h"
#include "support/flat_layer.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

void expectVolumes(const QList<double>& volumes, const QList<double>& expected, const char* name)
{
    ASSERT_EQ(volumes.size(), expected.size()) << name;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        EXPECT_NEAR(volumes[i], expected[i], 1e-12) << name << " slot " << i;
    }
}

} // namespace

TEST(LayerBalancingTest, ScalesTheLayersToTheTargetOverTheirWeightedRoot)
{
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        int mood;
        double target;
        QList<double> expected;
    };
    // In the second row the third layer is outside the balance, so d stays 0.5, k is 1 and 1.2
    // passes unchanged. In the mood row only slot 0 counts: d = 0.8 and the target 0.8 give k = 1,
    // so slot 1 keeps 0.4.
    const Case cases[] = {
        // d = sqrt(0.3² + 0.4²) = 0.5, so k = 2 * target.
        { "slots 0, 1 and 3", { flatLayer(0, 0.3), flatLayer(1, 0.4), flatLayer(3, 0.0) }, 1, 1.0,
            { 0.6, 0.8, -1.0, 0.0 } },
        { "a layer left out of the balance keeps its share",
            { flatLayer(0, 0.3), flatLayer(1, 0.4), flatLayer(2, 1.2, {}, {}, 0.0) }, 1, 0.5,
            { 0.3, 0.4, 1.2 } },
        // d = 0 becomes 0.01: k is 100 * target and every value stays 0.
        { "all layers silent", { flatLayer(0, 0.0), flatLayer(2, 0.0) }, 1, 0.7, { 0.0, -1.0, 0.0 } },
        // Mood 2 takes the third mood factor (0.4 * 2 = 0.8) and the third weight (0 for slot 1).
        { "the mood picks factor and weight",
            { flatLayer(0, 0.4, { 1.0, 1.0, 2.0 }, { 1.0, 1.0, 1.0 }),
                flatLayer(1, 0.4, {}, { 1.0, 1.0, 0.0 }) },
            2, 0.8, { 0.8, 0.4 } },
        { "no layers", {}, 1, 1.0, {} },
    };
    // The third argument is 0.5 for each row, so only layers, mood and target vary.
    for (const Case& c : cases) {
        expectVolumes(
            LayerBalancing::balancedLayerVolumes(c.layers, c.mood, 0.5, c.target), c.expected, c.name);
    }
}

TEST(LayerBalancingTest, LayersWithoutSlotFail)
{
    // A layer without a slot is an error and is not skipped, since its volume would have no place
    // in the result. The message counts layers by list position, starting at 0.
    EXPECT_EQ(raisedText([] {
        LayerBalancing::balancedLayerVolumes({ flatLayer(std::nullopt, 0.5) }, 1, 0.5, 1.0);
    }),
        QStringLiteral("Invalid argument(s): layer 0 has no slot index (null)"));
}
