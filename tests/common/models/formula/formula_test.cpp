/*
 * Pins how a Formula computes its value and how it is read from and written to JSON. An evaluation
 * settles the level lo and the factor g, applies the shape chosen by the type, and clamps the
 * result to a range scaled by g; the type none skips all of this and gives 1. The clamp is also
 * tested alone, because its ordering of NaN and signed zeros decides what odd inputs produce.
 * Type8 additionally depends on a process-wide switch, so tests that evaluate it for a value set
 * that switch first.
 */
#include "common/constants/app_switches.h"
#include "common/models/formula/formula.h"
#include "support/raised.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds a formula with no mood list and a zero initial volume, so g is exactly moodFactor and the
// level has to come from the caller or from a constant. Extra constants go after d and s, which is
// how tests add min and max.
Formula shape(FormulaType type, double moodFactor, double d, double s, FormulaConstants extra = {})
{
    FormulaConstants constants { { QStringLiteral("d"), d }, { QStringLiteral("s"), s } };
    constants.insert(constants.end(), extra.begin(), extra.end());
    return Formula(0.0, type, moodFactor, {}, std::move(constants));
}

Json json(const char* text)
{
    return parseJson(QByteArray(text));
}

// Restores the process-wide switch whatever a test leaves behind.
class Formula8Switch {
public:
    // The member initializer of m_before runs before this body, so the earlier value is saved
    // before it is overwritten.
    explicit Formula8Switch(bool on) { appSwitches().useAlternativeFormula8 = on; }
    ~Formula8Switch() { appSwitches().useAlternativeFormula8 = m_before; }
    // A copy would write the saved value back a second time, possibly over a newer setting, so
    // copying is ruled out.
    Formula8Switch(const Formula8Switch&) = delete;
    Formula8Switch& operator=(const Formula8Switch&) = delete;

private:
    bool m_before = appSwitches().useAlternativeFormula8;
};

// One evaluation: x and lo are passed to evaluate, while g, d and s go into the formula as its
// mood factor and constants.
struct ShapeCase {
    FormulaType type;
    double x;
    double lo;
    double g;
    double d;
    double s;
    double expected;
};

} // namespace

// Expected values worked out from the printed shapes, independently of this code. The cases
// with g != 1 tell g·lo from lo where a shape uses one and not the other.
TEST(FormulaTest, EveryShapeGivesItsPrintedValue)
{
    // The type8 row holds only with the switch off, so it is set here rather than taken from
    // whatever the process has.
    const Formula8Switch off(false);
    const ShapeCase cases[] = {
        { FormulaType::type1, 0.5, 0.5, 1.0, 0.2, 0.1, 0.46875 },
        { FormulaType::type1, 0.2, 0.6, 0.8, 0.3, 0.2, 0.1514775743168701 },
        { FormulaType::type2, 0.8, 0.4, 1.0, 0.1, 0.05, 0.2250877393399129 },
        { FormulaType::type2, 0.2, 0.3, 0.8, 0.3, 0.2, 0.4345236907836231 },
        { FormulaType::type3, 0.5, 0.5, 1.0, 0.2, 0.1, 0.23221473078587387 },
        { FormulaType::type3, 0.3, 0.6, 0.8, 0.3, 0.02, 0.1779266449634147 },
        { FormulaType::type4, 0.5, 0.5, 1.0, 0.2, 0.1, 0.3553361354083782 },
        { FormulaType::type4, 0.3, 0.6, 0.8, 0.3, 0.2, 0.4368 },
        { FormulaType::type5, 0.5, 0.8, 1.0, 0.5, 0.5, 0.20404202438458333 },
        { FormulaType::type5, 0.2, 0.9, 0.8, 0.3, 0.2, 0.02369944463137822 },
        { FormulaType::type6, 0.5, 0.8, 1.0, 0.5, 0.5, 0.5813071972712922 },
        { FormulaType::type6, 0.2, 0.9, 0.8, 0.3, 0.2, 0.6692123490752626 },
        { FormulaType::type6, 0.7, 0.5, 1.5, 0.5, 0.5, 0.06682975746199621 },
        { FormulaType::type7, 1.0, 0.5, 1.0, 0.0, 0.1, 1.0 },
        { FormulaType::type7, 0.0, 0.5, 1.0, 0.0, 0.1, 0.0 },
        { FormulaType::type7, 0.5, 0.4, 1.0, 0.2, 0.1, 0.52 },
        { FormulaType::type8, 0.2, 0.6, 0.8, 0.3, 0.2, 0.6231746704054413 },
        { FormulaType::type9, 0.5, 0.5, 1.0, 0.5, 0.5, 0.4787755102040816 },
        { FormulaType::type9, 0.4, 0.7, 1.2, 0.5, 0.4, 1.1963888534931806 },
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(
            testing::Message() << enumText(c.type).toStdString() << " at x " << c.x << ", g " << c.g);
        // The argument order differs from the table's: g comes before d and s in shape, and lo is
        // passed to evaluate. The values are rounded decimals, hence a tolerance instead of exact
        // equality.
        EXPECT_NEAR(shape(c.type, c.g, c.d, c.s).evaluate(c.x, c.lo), c.expected, 1e-12);
    }
}

TEST(FormulaTest, TheClampRangeScalesWithTheMoodFactor)
{
    // type7 with d = 0 is 2·g·lo·x^(10s): 3.2 for g 2 and lo 0.8, above g × max.
    EXPECT_DOUBLE_EQ(shape(FormulaType::type7, 2.0, 0.0, 0.1).evaluate(1.0, 0.8), 2.0);
    // A max constant replaces the default upper limit of 1 and is scaled too: the raw 3.2 is cut
    // to 2 × 0.5 = 1.0, where the call above stopped at 2 × 1 = 2.0.
    EXPECT_DOUBLE_EQ(
        shape(FormulaType::type7, 2.0, 0.0, 0.1, { { QStringLiteral("max"), 0.5 } }).evaluate(1.0, 0.8), 1.0);
    // A shape below g × min comes out as that bound.
    EXPECT_DOUBLE_EQ(shape(FormulaType::type6, 1.0, 0.4, 0.3).evaluate(0.9, 0.6), 0.0);
    // The lower bound is scaled in the same way: 2 × 0.1 = 0.2.
    EXPECT_DOUBLE_EQ(
        shape(FormulaType::type6, 2.0, 0.4, 0.3, { { QStringLiteral("min"), 0.1 } }).evaluate(0.9, 0.6), 0.2);
    // A negative base under a fractional power is NaN, which lies above every bound.
    EXPECT_DOUBLE_EQ(
        shape(FormulaType::type3, 2.0, 0.2, 0.1, { { QStringLiteral("max"), 0.7 } }).evaluate(-0.5, 0.5),
        1.4);
}

TEST(FormulaTest, Type8ReadsTheAlternativeSwitchAtEveryCall)
{
    // lo 0.5, g 2: the last term is g·lo = 1.0 with the switch on and lo = 0.5 with it off.
    const Formula formula = shape(FormulaType::type8, 2.0, 0.5, 0.5);
    {
        // The formula already exists when the switch changes, so a value read once at construction
        // would make both calls agree. The two results differ by exactly that last term, 1.0
        // against 0.5, and both stay below the upper bound of 2.
        const Formula8Switch on(true);
        EXPECT_NEAR(formula.evaluate(0.5, 0.5), 1.269078161111723, 1e-12);
    }
    const Formula8Switch off(false);
    EXPECT_NEAR(formula.evaluate(0.5, 0.5), 0.769078161111723, 1e-12);
}

TEST(FormulaTest, TheMoodPicksAFactorOnlyInsideTheList)
{
    // type7 with d = 0.5 at x = 0 is 0.5·g.
    const Formula formula(0.5, FormulaType::type7, 2.0, { 0.5, 1.5 },
        { { QStringLiteral("d"), 0.5 }, { QStringLiteral("s"), 0.1 } });
    // The picked factor multiplies the formula's own one instead of replacing it: mood 0 gives g =
    // 2 × 0.5 = 1 and a result of 0.5, mood 1 gives g = 2 × 1.5 = 3 and a result of 1.5.
    EXPECT_DOUBLE_EQ(formula.evaluate(0.0, std::nullopt, 0), 0.5);
    EXPECT_DOUBLE_EQ(formula.evaluate(0.0, std::nullopt, 1), 1.5);
    // Index 2 is one past the end, and negative numbers do not count from the back. In these cases
    // g stays 2 and the result is 1.0, the same as with no mood at all.
    for (const int mood : { 2, -1, -7 }) {
        EXPECT_DOUBLE_EQ(formula.evaluate(0.0, std::nullopt, mood), 1.0) << "mood " << mood;
    }
    EXPECT_DOUBLE_EQ(formula.evaluate(0.0), 1.0);
}

TEST(FormulaTest, TheLevelComesFromTheArgumentThenTheConstantThenTheField)
{
    // type7 with d = 0, s = 0.1 at x = 1 is 2·lo.
    const FormulaConstants shapeOnly { { QStringLiteral("d"), 0.0 }, { QStringLiteral("s"), 0.1 } };
    FormulaConstants withLo = shapeOnly;
    withLo.emplace_back(QStringLiteral("lo"), 0.4);
    // The field is 0.9 so that it cannot be mistaken for the constant: it would give 1.8, clamped
    // to 1.0, whereas lo 0.4 gives 0.8.
    const Formula fromConstant(0.9, FormulaType::type7, 1.0, {}, withLo);
    EXPECT_DOUBLE_EQ(fromConstant.evaluate(1.0), 0.8);
    EXPECT_DOUBLE_EQ(fromConstant.evaluate(1.0, 0.45), 0.9);
    // With neither an argument nor a lo constant, the initial volume is the level: 2 × 0.3 = 0.6.
    EXPECT_DOUBLE_EQ(Formula(0.3, FormulaType::type7, 1.0, {}, shapeOnly).evaluate(1.0), 0.6);
}

TEST(FormulaTest, NoneIsOneWhateverTheInputsAndDefaultsAreNone)
{
    const Formula defaults = Formula::defaults();
    EXPECT_EQ(defaults, Formula(0.0, FormulaType::none, 1.0));
    EXPECT_DOUBLE_EQ(defaults.evaluate(0.3), 1.0);
    EXPECT_DOUBLE_EQ(defaults.evaluate(0.3, 0.2, 4), 1.0);
    // Unscaled and unclamped: not even a negative mood factor fails it.
    EXPECT_DOUBLE_EQ(Formula(0.5, FormulaType::none, -2.0).evaluate(0.7), 1.0);
}

TEST(FormulaTest, ANegativeMoodFactorFailsEveryShape)
{
    for (const FormulaType type : enumValues<FormulaType>()) {
        // The type none never reaches the clamp, so it has no bounds that a negative factor could
        // turn around.
        if (type == FormulaType::none) {
            continue;
        }
        // lower = -0.0 lies above upper = -1.
        EXPECT_EQ(raisedText([&] { shape(type, -1.0, 0.5, 0.5).evaluate(0.5, 0.5); }),
            QStringLiteral("Invalid argument(s): -0.0"))
            << enumText(type).toStdString();
    }
}

TEST(FormulaTest, TheClampFollowsTheTotalOrderOfDoubles)
{
    struct Case {
        double value;
        double lower;
        double upper;
        double expected;
    };
    // The order runs from negative infinity through -0.0, then 0.0, up to positive infinity, with
    // NaN on top. So -0.0 in [0.0, 1.0] rises to 0.0, a NaN value falls to the upper bound, and a
    // NaN lower bound lifts 0.3 to NaN.
    const Case cases[] = {
        { 0.5, 0.0, 1.0, 0.5 },
        { -1.0, 0.0, 1.0, 0.0 },
        { 2.0, 0.0, 1.0, 1.0 },
        { kNan, 0.0, 0.7, 0.7 },
        { kInf, 0.0, 1.0, 1.0 },
        { -kInf, 0.0, 1.0, 0.0 },
        { -0.0, 0.0, 1.0, 0.0 },
        { 0.0, -0.0, -0.0, -0.0 },
        { -0.0, -0.0, 1.0, -0.0 },
        { 0.3, -kInf, kNan, 0.3 },
        { kNan, 0.0, kNan, kNan },
        { 0.3, kNan, kNan, kNan },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in [" << c.lower << ", " << c.upper << "]");
        const double result = clampInTotalOrder(c.value, c.lower, c.upper);
        // NaN compares unequal even to itself, so an equality check would fail on a correct
        // result.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(result));
        } else {
            EXPECT_EQ(result, c.expected);
            // 0.0 and -0.0 compare equal, so only the sign bit shows which zero came back.
            EXPECT_EQ(std::signbit(result), std::signbit(c.expected));
        }
    }
}

TEST(FormulaTest, ALowerBoundAboveTheUpperFailsCarryingIt)
{
    // The two zeros are numerically equal, yet in this order 0.0 lies above -0.0, which already
    // makes the range invalid. A NaN lower bound fails below for the same reason, as nothing but
    // NaN reaches that high.
    EXPECT_EQ(
        raisedText([] { clampInTotalOrder(0.5, 0.0, -0.0); }), QStringLiteral("Invalid argument(s): 0.0"));
    EXPECT_EQ(
        raisedText([] { clampInTotalOrder(0.5, kNan, 1.0); }), QStringLiteral("Invalid argument(s): NaN"));
    EXPECT_EQ(
        raisedText([] { clampInTotalOrder(0.5, 2.0, 1.0); }), QStringLiteral("Invalid argument(s): 2.0"));
}

TEST(FormulaTest, ReadsEveryKeyAndPairsTheConstants)
{
    // The whole numbers 2 and 1 are accepted where doubles are expected.
    const Formula formula
        = Formula::fromJson(json(R"({"type": "type5", "initialVolume": 0.25, "moodFactor": 2,
        "moodFactors": [1, 0.5], "constantNames": ["d", "s", "d"], "constantValues": [0.1, 0.2, 0.3]})"));
    EXPECT_EQ(formula.type(), FormulaType::type5);
    EXPECT_EQ(formula.initialVolume(), 0.25);
    EXPECT_EQ(formula.moodFactor(), 2.0);
    EXPECT_EQ(formula.moodFactors(), (std::vector<double> { 1.0, 0.5 }));
    // A repeated name keeps its first position and takes the later value.
    EXPECT_EQ(formula.constants(),
        (FormulaConstants { { QStringLiteral("d"), 0.3 }, { QStringLiteral("s"), 0.2 } }));

    // An absent initialVolume is read as 1.0, unlike the 0.0 of Formula::defaults(), and an absent
    // moodFactor as 1.0 too. The two constant lists are given even when empty because they are
    // required.
    const Formula sparse
        = Formula::fromJson(json(R"({"type": "Type2", "constantNames": [], "constantValues": []})"));
    EXPECT_EQ(sparse, Formula(1.0, FormulaType::type2, 1.0));
    EXPECT_EQ(
        Formula::fromJson(json(R"({"type": "TYPE9", "constantNames": [], "constantValues": []})")).type(),
        FormulaType::type9);
}

TEST(FormulaTest, RefusesBrokenFormulaObjects)
{
    // A null is not treated like an absent key: moodFactor may be left out, as the sparse formula
    // above shows, but a null there is a type failure. Unequal constant lists are refused, here
    // with one name and no value.
    const std::pair<const char*, const char*> cases[] = {
        { R"({"type": "type10", "constantNames": [], "constantValues": []})",
            "Exception: Unknown type value \"type10\"" },
        { R"({"type": "type1", "constantNames": ["d"], "constantValues": []})",
            "Exception: The number of 'constantNames' and 'constantValues' do not match." },
        { R"({"type": "type1", "constantValues": []})",
            "JsonFormatException: No field \"constantNames\" found inside block \"formula\"" },
        { R"({"constantNames": [], "constantValues": []})",
            "JsonFormatException: No field \"type\" found inside block \"formula\"" },
        { R"({"type": "type1", "moodFactors": null, "constantNames": [], "constantValues": []})",
            "JsonFormatException: Field \"moodFactors\" found inside \"formula\" has an unexpected type "
            "(Expected: "
            "[List<dynamic>], Found: [Null])." },
        { R"({"type": "type1", "moodFactor": null, "constantNames": [], "constantValues": []})",
            "JsonFormatException: Field \"moodFactor\" found inside \"formula\" has an unexpected type "
            "(Expected: "
            "[double], Found: [Null])." },
        { R"({"type": "type1", "constantNames": [], "constantValues": ["x"]})",
            "JsonFormatException: Field \"constantValues\" contains values that cannot be converted to "
            "[List<double>]." },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(raisedText([&] { Formula::fromJson(json(text)); }), QString::fromUtf8(expected)) << text;
    }
}

TEST(FormulaTest, WritesItsKeysInOrderAndReadsBackEqual)
{
    // The constants are given as s before d, so sorting them by name would show up in the text.
    const Formula formula(0.5, FormulaType::type3, 1.5, { 0.25, 2.0 },
        { { QStringLiteral("s"), 0.1 }, { QStringLiteral("d"), 1.0 } });
    // Compared as bytes, which fixes the key order and keeps whole doubles written with their
    // decimal, as in 2.0.
    EXPECT_EQ(dumpJson(formula.toJson()),
        QByteArray(R"({"initialVolume":0.5,"type":"type3","moodFactor":1.5,)"
                   R"("moodFactors":[0.25,2.0],"constantNames":["s","d"],)"
                   R"("constantValues":[0.1,1.0]})"));
    EXPECT_EQ(Formula::fromJson(parseJson(dumpJson(formula.toJson()))), formula);
    EXPECT_EQ(Formula::fromJson(Formula::defaults().toJson()), Formula::defaults());
}

TEST(FormulaTest, TypesHaveTheirTextFormAndParseIgnoringCase)
{
    // Nine numbered shapes and none. A new type changes this count and needs its own rows in the
    // table of shapes.
    EXPECT_EQ(enumValues<FormulaType>().size(), 10);
    // enumText puts the enum's name in front, while FormulaTypes::name gives the bare word that
    // the JSON uses.
    EXPECT_EQ(enumText(FormulaType::type3), QStringLiteral("FormulaType.type3"));
    EXPECT_EQ(FormulaTypes::name(FormulaType::none), QStringLiteral("none"));
    EXPECT_EQ(FormulaTypes::parse(QStringLiteral("NoNe")), FormulaType::none);
    EXPECT_EQ(raisedText([] { FormulaTypes::parse(QString()); }),
        QStringLiteral("Exception: Unknown type value \"\""));
}
