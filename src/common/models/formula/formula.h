#pragma once

#include "common/json/json_fields.h"
#include "common/models/formula/formula_type.h"

#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sonorell {

// Named tuning constants in the order they were given; a name occurs once.
using FormulaConstants = std::vector<QPair<QString, double>>;

// A volume curve: for a position x (the intensity), an optional initial volume and a mood index it
// yields a volume. Immutable.
class Formula {
public:
    Formula(double initialVolume, FormulaType type, double moodFactor = 1.0,
        std::vector<double> moodFactors = {}, FormulaConstants constants = {});

    // Reads one formula object (block "formula"); its initial volume and mood factor default to 1.0.
    static Formula fromJson(const Json& json);
    // Initial volume 0.0, type none, mood factor 1.0: evaluates to 1.0 everywhere.
    static Formula defaults();
    // Pairs each name with the value at its position; a repeated name keeps its first position and
    // takes the later value. The lists must be of equal length.
    static FormulaConstants pairConstants(const QStringList& names, const std::vector<double>& values);

    Json toJson() const;

    // The volume at x. initialVolume, when given, is the curve's level in place of the constant "lo"
    // and the field; mood picks the extra scale from moodFactors (none outside the list). Fails
    // with ArgumentError when the clamp range is upside down, as with a negative mood factor.
    double evaluate(double x, std::optional<double> initialVolume = std::nullopt, int mood = -1) const;

    double initialVolume() const { return m_initialVolume; }
    FormulaType type() const { return m_type; }
    double moodFactor() const { return m_moodFactor; }
    const std::vector<double>& moodFactors() const { return m_moodFactors; }
    const FormulaConstants& constants() const { return m_constants; }
    std::optional<double> constant(const QString& name) const;
    // The constants as two parallel lists, in map order.
    QStringList constantNames() const;
    std::vector<double> constantValues() const;

    bool operator==(const Formula&) const = default;

private:
    double m_initialVolume;
    FormulaType m_type;
    double m_moodFactor;
    std::vector<double> m_moodFactors;
    FormulaConstants m_constants;
};

// The value clamped to [lower, upper] under the total order of doubles (-0.0 below +0.0, NaN above
// every number): a NaN value comes out as upper, a NaN lower as itself. A lower bound above the
// upper one raises ArgumentError carrying the lower bound.
double clampInTotalOrder(double value, double lower, double upper);

} // namespace sonorell
