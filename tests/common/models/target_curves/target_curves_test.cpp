/*
 * Reads a set of four volume curves from JSON, writes it back and evaluates the curves at given
 * intensities. The tests share one document, kCurves, and break copies of it to see which error
 * ends the read. They also fix the order of the written keys and the values of the default curves.
 */
#include "common/models/target_curves/target_curves.h"
#include "support/raised.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

Json json(const char* text)
{
    return parseJson(QByteArray(text));
}

// music sets initialVolume but no moodFactor, and combatMusic does the reverse, so the evaluation
// test also covers what each falls back to.
const char* const kCurves = R"({
    "music": {"type": "type7", "initialVolume": 0.5, "constantNames": ["d", "s"], "constantValues": [0, 0.1]},
    "combatMusic": {"type": "type7", "moodFactor": 0.5, "moodFactors": [3.0, 4.0],
                    "constantNames": ["d", "s"], "constantValues": [0, 0.1]},
    "locals": {"type": "none", "constantNames": [], "constantValues": []},
    "globals": {"type": "type1", "constantNames": ["lo"], "constantValues": [0.2]}
})";

} // namespace

TEST(TargetCurvesTest, ReadsFourCurvesAndWritesThemBackInOrder)
{
    const TargetCurves curves = TargetCurves::fromJson(json(kCurves));
    EXPECT_EQ(curves.music().type(), FormulaType::type7);
    EXPECT_EQ(curves.combatMusic().moodFactors(), (std::vector<double> { 3.0, 4.0 }));
    EXPECT_EQ(curves.locals().type(), FormulaType::none);
    EXPECT_EQ(curves.globals().constant(QStringLiteral("lo")), 0.2);

    // The keys must come out in this order, which is not alphabetical, so it depends on Json
    // keeping the order of insertion. The last check goes through text, so it covers dumpJson and
    // parseJson as well.
    const Json written = curves.toJson();
    QStringList keys;
    for (auto it = written.begin(); it != written.end(); ++it) {
        keys << QString::fromStdString(it.key());
    }
    EXPECT_EQ(keys, (QStringList { "music", "combatMusic", "locals", "globals" }));
    EXPECT_EQ(TargetCurves::fromJson(parseJson(dumpJson(written))), curves);
}

TEST(TargetCurvesTest, ATargetIsTheCurveAtTheIntensityWithoutMood)
{
    const TargetCurves curves = TargetCurves::fromJson(json(kCurves));
    // 2·g·lo·x with lo the curve's own level and g its mood factor alone: the per-mood factors
    // never apply to a target.
    EXPECT_DOUBLE_EQ(curves.combatMusic().evaluate(0.4), 0.4);
    // With initialVolume 0.5 and no moodFactor, g counts as 1: 2·1·0.5·0.3 = 0.3. For combatMusic
    // above the level counts as 1: 2·0.5·1·0.4 = 0.4.
    EXPECT_DOUBLE_EQ(curves.music().evaluate(0.3), 0.3);

    // The default curves are flat: each gives 1.0 at the lowest, a middle and the highest
    // intensity tried.
    const TargetCurves defaults = TargetCurves::defaults();
    for (const double intensity : { 0.0, 0.3, 1.0 }) {
        for (const Formula* curve :
            { &defaults.music(), &defaults.combatMusic(), &defaults.locals(), &defaults.globals() }) {
            EXPECT_DOUBLE_EQ(curve->evaluate(intensity), 1.0);
        }
    }
    EXPECT_EQ(TargetCurves::fromJson(defaults.toJson()), defaults);
}

TEST(TargetCurvesTest, TheFirstMissingOrBrokenCurveEndsTheRead)
{
    Json withoutGlobals = json(kCurves);
    withoutGlobals.erase("globals");
    EXPECT_EQ(raisedText([&] { TargetCurves::fromJson(withoutGlobals); }),
        QStringLiteral("JsonFormatException: No field \"globals\" found inside block \"targetCurves\""));

    // This copy has two faults, since "globals" is still missing. The error is about "locals",
    // which shows that the curves are read in order and that the first fault stops the read.
    Json brokenLocals = withoutGlobals;
    brokenLocals["locals"]["type"] = "loud";
    EXPECT_EQ(raisedText([&] { TargetCurves::fromJson(brokenLocals); }),
        QStringLiteral("Exception: Unknown type value \"loud\""));

    Json musicAsList = json(kCurves);
    musicAsList["music"] = Json::array();
    EXPECT_EQ(raisedText([&] { TargetCurves::fromJson(musicAsList); }),
        QStringLiteral(
            "JsonFormatException: Field \"music\" found inside \"targetCurves\" has an unexpected type "
            "(Expected: [Map<String, dynamic>], Found: [List<dynamic>])."));
}
