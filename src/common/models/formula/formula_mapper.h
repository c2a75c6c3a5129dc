#pragma once

#include "common/models/formula/formula.h"
#include "common/models/formula/formula_schema.h"
#include "common/models/i_mapper.h"

namespace sonorell {

class FormulaMapper : public IMapper<Formula, FormulaSchema> {
public:
    // Fails with ArgumentError when the constant lists differ in length, and with the type
    // parser's PlainException when the stored type names no value.
    Formula mapToA(const FormulaSchema& schema) const override;
    FormulaSchema mapToB(const Formula& formula) const override;
};

} // namespace sonorell
