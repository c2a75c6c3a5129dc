/*
 * Computes a volume from a curve description. JSON is parsed into an immutable value whose
 * constants are paired by name; evaluate then resolves the level, the gain and the constants,
 * feeds them to one of nine closed expressions and clamps the result to a range scaled by the same
 * gain. The expressions may overshoot, divide by zero or yield NaN, so they rely on that final
 * clamp, which uses a total order of doubles to give even those results a defined outcome.
 */
#include "common/models/formula/formula.h"

#include "common/constants/app_switches.h"
#include "common/extensions/list_extension.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/text_forms.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

constexpr const char* kFormulaBlock = "formula";

// Negative below, zero equal, positive above; -0.0 lies below +0.0 and NaN above everything.
int compareTotal(double a, double b)
{
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    // Ordinary comparisons with NaN are false, so it is ranked first: only a NaN gives 1, only b
    // NaN gives -1, both give 0.
    if (aNan || bNan) {
        return static_cast<int>(aNan) - static_cast<int>(bNan);
    }
    if (a != b) {
        return a < b ? -1 : 1;
    }
    // Only equal values arrive here, so the sign bit matters just for zeros: a = -0.0 and b = +0.0
    // give 0 - 1 = -1.
    return static_cast<int>(std::signbit(b)) - static_cast<int>(std::signbit(a));
}

double square(double v)
{
    return v * v;
}
double cube(double v)
{
    return v * v * v;
}

// The inputs of one evaluation. evaluate fills it by position and all fields are doubles, so
// reordering them would compile and silently swap values.
struct Shape {
    double x;
    double lo;
    double g;
    double d;
    double s;

    // The exponential term shared by the sigmoid shapes.
    double e() const { return std::exp(25 * d * s - 30 * s * x); }

    double of(FormulaType type) const
    {
        switch (type) {
        case FormulaType::none:
            return 1.0;
        case FormulaType::type1:
            // At x = 0.5 the power is 1 and the d term vanishes: g = 1, lo = 0.22, s = 1 give 0.22
            // - 0.22 * 0.125 / 11 = 0.2175.
            return (g * lo + g * d * x * (2 * x - 1)) * std::pow(10 * s + 1, 2 * x - 1)
                - g * lo * cube(1 - x) / (10 * s + 1);
        case FormulaType::type2:
            return g * lo * std::pow(10 * s + 1, 1 - 2 * x) + g * d * x * (2 * x - 1)
                - g * lo * cube(x) / (10 * s + 1);
        case FormulaType::type3:
            return (2 * d + 1) * g * lo * std::pow(x, 10 * s + 0.2) - g * lo * std::pow(d, 10 * s + 0.2);
        case FormulaType::type4:
            // With d and s left at 1.0, x = 0 makes the base 0 and the quotient infinite for a
            // positive g * lo; the clamp in evaluate turns that into the upper bound.
            return g * lo / std::pow(1 + x - d, 10 * s - d) - g * lo * d * x;
        case FormulaType::type5:
            return g * lo / (10 * e() + 1) - g * lo * cube(1 - x) / (100 * d * s + 10 * g * lo + 1);
        case FormulaType::type6:
            // Only lo is squared in the last denominator, not g·lo.
            return g * lo - g * lo / (10 * e() + 1)
                - g * lo * cube(x) / (20 * (s - d * s) + 4 * s + 4.1 - 4 * g * square(lo));
        case FormulaType::type7:
            // For g = 1, lo = 0.5, d = 0.5, s = 0.1 and x = 0.5 this is 0.25 + 0.5 = 0.75.
            return 2 * g * (1 - d) * lo * std::pow(x, 10 * s) + d * g;
        case FormulaType::type8: {
            // Read at every call: the developer settings switch it while the program runs.
            const double tail = appSwitches().useAlternativeFormula8 ? g * lo : lo;
            return (1.02 - lo) * g / (10 * e() + 1) + tail;
        }
        case FormulaType::type9:
            // The 0.001 keeps the divisor above zero when s is 0. At x = d the exponential is 1,
            // so g * lo = 0.2 gives 0.08 - 0.82 / 50 = 0.0636.
            return 2 * square(g * lo) * std::exp(-square(x - d) / ((0.9 - 2 * lo / 3) * square(s) + 0.001))
                - (1.02 - g * lo) / (50 * square(1.2 - g * lo));
        }
        // Reached only by a value outside the enumerators; it keeps the function from ending
        // without a result.
        return 1.0;
    }
};

} // namespace

// Stores the constants as given, without merging repeated names; that is done by pairConstants.
Formula::Formula(double initialVolume, FormulaType type, double moodFactor, std::vector<double> moodFactors,
    FormulaConstants constants)
    : m_initialVolume(initialVolume)
    , m_type(type)
    , m_moodFactor(moodFactor)
    , m_moodFactors(std::move(moodFactors))
    , m_constants(std::move(constants))
{
}

Formula Formula::fromJson(const Json& json)
{
    const FormulaType type = FormulaTypes::parse(getJsonField<QString>(json, "type", kFormulaBlock));
    const double initialVolume = getJsonDoubleField(json, "initialVolume", kFormulaBlock, 1.0);
    const double moodFactor = getJsonDoubleField(json, "moodFactor", kFormulaBlock, 1.0);
    std::vector<double> moodFactors;
    // An absent key leaves the list empty, so the mood index then has no effect on the volume.
    if (json.contains("moodFactors")) {
        moodFactors = getJsonDoubleListField(json, "moodFactors", kFormulaBlock);
    }
    const QStringList names = getJsonStringListField(json, "constantNames", kFormulaBlock);
    const std::vector<double> values = getJsonDoubleListField(json, "constantValues", kFormulaBlock);
    // Must come before pairConstants, which walks the names: surplus values would be dropped
    // silently, and a missing one would surface as std::out_of_range.
    if (static_cast<std::size_t>(names.size()) != values.size()) {
        throw PlainException(
            QStringLiteral("The number of 'constantNames' and 'constantValues' do not match."));
    }
    return Formula(initialVolume, type, moodFactor, std::move(moodFactors), pairConstants(names, values));
}

Formula Formula::defaults()
{
    return Formula(0.0, FormulaType::none);
}

// Names lo, d, lo with values 0.2, 0.5, 0.7 become lo = 0.7, d = 0.5. The linear search keeps the
// given order, which a sorted map would lose.
FormulaConstants Formula::pairConstants(const QStringList& names, const std::vector<double>& values)
{
    FormulaConstants constants;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const double value = values.at(static_cast<std::size_t>(i));
        const auto known = std::find_if(constants.begin(), constants.end(),
            [&](const auto& entry) { return entry.first == names.at(i); });
        if (known != constants.end()) {
            known->second = value;
        } else {
            constants.emplace_back(names.at(i), value);
        }
    }
    return constants;
}

// Writes every field, even an empty mood list. Both constant lists come from the same pairs, so
// they pass the length check in fromJson.
Json Formula::toJson() const
{
    Json names = Json::array();
    for (const QString& name : constantNames()) {
        names.push_back(jsonString(name));
    }
    Json json = Json::object();
    json["initialVolume"] = m_initialVolume;
    json["type"] = jsonString(FormulaTypes::name(m_type));
    json["moodFactor"] = m_moodFactor;
    json["moodFactors"] = Json(m_moodFactors);
    json["constantNames"] = std::move(names);
    json["constantValues"] = Json(constantValues());
    return json;
}

// The first match wins, and nullopt lets evaluate tell a missing constant from one set to 0.
std::optional<double> Formula::constant(const QString& name) const
{
    for (const auto& [key, value] : m_constants) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

QStringList Formula::constantNames() const
{
    QStringList names;
    for (const auto& entry : m_constants) {
        names << entry.first;
    }
    return names;
}

std::vector<double> Formula::constantValues() const
{
    std::vector<double> values;
    for (const auto& entry : m_constants) {
        values.push_back(entry.second);
    }
    return values;
}

double Formula::evaluate(double x, std::optional<double> initialVolume, int mood) const
{
    // The argument beats the constant "lo", which beats the field: with 0.3, 0.6 and 1.0 the level
    // is 0.3, without the argument 0.6, without both 1.0.
    const double lo
        = initialVolume ? *initialVolume : constant(QStringLiteral("lo")).value_or(m_initialVolume);
    // With mood factor 2 and mood factors 0.5 and 0.8, mood 1 gives 1.6 and mood -1 gives 2.
    const double g = m_moodFactor * ListExtensions::elementAtOr(m_moodFactors, mood, 1.0);
    // Returns ahead of the clamp, so neither the gain nor "min" and "max" affect this type, and it
    // cannot raise the range error.
    if (m_type == FormulaType::none) {
        return 1.0;
    }
    const Shape shape { x, lo, g, constant(QStringLiteral("d")).value_or(1.0),
        constant(QStringLiteral("s")).value_or(1.0) };
    const double min = constant(QStringLiteral("min")).value_or(0.0);
    const double max = constant(QStringLiteral("max")).value_or(1.0);
    // The bounds scale with the gain: g = 0.5 with the default 0 and 1 clamps to [0, 0.5]. With g
    // = -1 they become -0.0 and -1, which is refused.
    return clampInTotalOrder(shape.of(m_type), g * min, g * max);
}

double clampInTotalOrder(double value, double lower, double upper)
{
    // Checked first, so a NaN lower bound gets further only when the upper one is NaN too. A NaN
    // upper bound beside a numeric lower one is accepted and limits nothing.
    if (compareTotal(lower, upper) > 0) {
        throw ArgumentError(formatDouble(lower));
    }
    if (std::isnan(lower)) {
        return lower;
    }
    if (compareTotal(value, lower) < 0) {
        return lower;
    }
    if (compareTotal(value, upper) > 0) {
        return upper;
    }
    return value;
}

} // namespace sonorell
