/*
 * Checks how a layer is read from JSON, compared, copied and evaluated. One helper joins the
 * members under test to a valid formula, so a case varies just those members; cases about the
 * formula itself parse their own text. Expected layers are built with the constructor and compared
 * whole, and refusals are compared by their full text.
 */
#include "common/models/layer/layer.h"
#include "support/raised.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

const char* const kFormula = R"({"type": "none", "constantNames": [], "constantValues": []})";

// A layer object with the given members before its formula.
Json layerJson(const char* members)
{
    // Without members a comma would break the JSON: "" gives {"formula": ...}, while "layer": 2
    // gives {"layer": 2, "formula": ...}.
    const QByteArray separator = QByteArray(members).isEmpty() ? "" : ", ";
    return parseJson(QByteArray("{") + members + separator + "\"formula\": " + kFormula + "}");
}

Formula type7(FormulaConstants extra = {})
{
    FormulaConstants constants { { QStringLiteral("d"), 0.0 }, { QStringLiteral("s"), 0.1 } };
    constants.insert(constants.end(), extra.begin(), extra.end());
    return Formula(0.3, FormulaType::type7, 1.0, { 1.0, 2.0 }, std::move(constants));
}

} // namespace

TEST(LayerTest, ALayerWithOnlyAFormulaTakesTheDefaults)
{
    const Layer layer = Layer::fromJson(layerJson(""));
    EXPECT_EQ(layer, Layer(std::nullopt, std::nullopt, Formula(1.0, FormulaType::none), 1.0, {}));
}

TEST(LayerTest, ReadsWhatItsKeysAllow)
{
    struct Case {
        const char* members;
        Layer expected;
    };
    const Formula formula(1.0, FormulaType::none);
    // An explicit null counts as absent for initialVolume and layer. The balancer keys also take
    // integers, so 2 reads as 2.0 and [1, 0.5] as two doubles.
    const Case cases[] = {
        { R"("initialVolume": 1.0)", Layer(1.0, std::nullopt, formula) },
        { R"("initialVolume": null, "layer": null)", Layer(std::nullopt, std::nullopt, formula) },
        { R"("layer": 2)", Layer(std::nullopt, 2, formula) },
        { R"("balancerIncludeFactor": 2)", Layer(std::nullopt, std::nullopt, formula, 2.0) },
        { R"("balancerIncludeFactors": [1, 0.5])",
            Layer(std::nullopt, std::nullopt, formula, 1.0, { 1.0, 0.5 }) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Layer::fromJson(layerJson(c.members)), c.expected) << c.members;
    }
}

TEST(LayerTest, RefusesWhatItsKeysDoNotAllow)
{
    const auto unexpectedType = [](const char* field, const char* expected, const char* found) {
        return QStringLiteral(
            "JsonFormatException: Field \"%1\" found inside \"layers\" has an unexpected type "
            "(Expected: [%2], Found: [%3]).")
            .arg(QLatin1String(field), QLatin1String(expected), QLatin1String(found));
    };
    // Strictness differs by key: initialVolume refuses the integer 1, and the balancer keys may be
    // left out but not set to null. In the last case one constant name meets zero values, which
    // fails with the formula's own message.
    const std::pair<Json, QString> cases[] = {
        { layerJson(R"("initialVolume": 1)"), unexpectedType("initialVolume", "double", "int") },
        { layerJson(R"("layer": 2.0)"), unexpectedType("layer", "int", "double") },
        { layerJson(R"("balancerIncludeFactor": null)"),
            unexpectedType("balancerIncludeFactor", "double", "Null") },
        { layerJson(R"("balancerIncludeFactors": null)"),
            unexpectedType("balancerIncludeFactors", "List<dynamic>", "Null") },
        { layerJson(R"("balancerIncludeFactors": [1, "x"])"),
            QStringLiteral(
                "JsonFormatException: Field \"balancerIncludeFactors\" contains values that cannot be "
                "converted to [List<double>].") },
        { parseJson(QByteArray(R"({"layer": 1})")),
            QStringLiteral("JsonFormatException: No field \"formula\" found inside block \"layers\"") },
        { parseJson(QByteArray(R"({"formula": "type1"})")),
            unexpectedType("formula", "Map<String, dynamic>", "String") },
        { parseJson(
              QByteArray(R"({"formula": {"type": "type1", "constantNames": ["d"], "constantValues": []}})")),
            QStringLiteral("Exception: The number of 'constantNames' and 'constantValues' do not match.") },
    };
    for (const auto& [json, expected] : cases) {
        EXPECT_EQ(raisedText([&] { Layer::fromJson(json); }), expected) << jsonText(json).toStdString();
    }
}

TEST(LayerTest, ThePerMoodFactorAppliesOnlyInsideItsList)
{
    const Layer weighted(std::nullopt, 0, Formula::defaults(), 0.7, { 0.2, 0.5, 1.0 });
    // The list has three entries, so moods 0 to 2 index it, while 3 and -1 lie outside and fall
    // back to the layer's own 0.7.
    const std::pair<int, double> cases[] = { { 0, 0.2 }, { 1, 0.5 }, { 2, 1.0 }, { 3, 0.7 }, { -1, 0.7 } };
    for (const auto& [mood, expected] : cases) {
        EXPECT_EQ(weighted.balancerIncludeFactorForMood(mood), expected) << "mood " << mood;
    }
    const Layer plain(std::nullopt, 0, Formula::defaults(), 0.7);
    EXPECT_EQ(plain.balancerIncludeFactorForMood(0), 0.7);
}

TEST(LayerTest, EvaluatesItsFormulaWithItsInitialVolumeAndTheMood)
{
    // type7 with d = 0, s = 0.1 at x = 1 is 2·g·lo; the formula's mood factors are [1, 2].
    const Formula formula = type7({ { QStringLiteral("lo"), 0.1 } });
    // Mood 1 selects g = 2 and the initial volume replaces the constant lo: 2·2·0.4 = 1.6. Mood 0
    // selects g = 1 and halves that.
    EXPECT_DOUBLE_EQ(Layer(0.4, 0, formula).evaluateFormula(1, 1.0), 1.6);
    EXPECT_DOUBLE_EQ(Layer(0.4, 0, formula).evaluateFormula(0, 1.0), 0.8);
    // With no initial volume the constant lo = 0.1 counts, giving 2·2·0.1 = 0.4.
    EXPECT_DOUBLE_EQ(Layer(std::nullopt, 0, formula).evaluateFormula(1, 1.0), 0.4);
    // With neither an initial volume nor lo, the formula's first argument 0.3 is used; mood -1 has
    // no factor in the list, so g is 1: 2·1·0.3 = 0.6.
    EXPECT_DOUBLE_EQ(Layer(std::nullopt, 0, type7()).evaluateFormula(-1, 1.0), 0.6);
}

TEST(LayerTest, CopyWithChangesOnlyTheSlot)
{
    // The other fields hold values that differ from the defaults, so a field dropped by the copy
    // would break the equality.
    const Layer layer(0.4, 1, type7(), 0.5, { 0.1 });
    EXPECT_EQ(layer.copyWith(4), Layer(0.4, 4, type7(), 0.5, { 0.1 }));
}
