/*
 * Converts between the stored formula and the one that can be evaluated, pairing the parallel
 * constant lists in one direction and splitting them again in the other. Pairing merges repeated
 * names, so a stored lo, d, lo returns to storage as lo, d.
 */
#include "common/models/formula/formula_mapper.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

namespace sonorell {

Formula FormulaMapper::mapToA(const FormulaSchema& schema) const
{
    const QStringList& names = schema.constantNames();
    const std::vector<double>& values = schema.constantValues();
    // Pairing does not compare the lengths itself and would ignore surplus values, so the check
    // has to precede it.
    if (static_cast<std::size_t>(names.size()) != values.size()) {
        throw ArgumentError(QStringLiteral("FormulaSchema holds %1 constant names and %2 constant values")
                                .arg(names.size())
                                .arg(values.size()));
    }
    FormulaConstants constants = Formula::pairConstants(names, values);
    return Formula(schema.initialVolume(), FormulaTypes::parse(schema.type()), schema.moodFactor(),
        schema.moodFactors(), std::move(constants));
}

FormulaSchema FormulaMapper::mapToB(const Formula& formula) const
{
    return FormulaSchema(FormulaTypes::name(formula.type()), formula.initialVolume(), formula.moodFactor(),
        formula.moodFactors(), formula.constantNames(), formula.constantValues());
}

} // namespace sonorell
