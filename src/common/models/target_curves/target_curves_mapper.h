#pragma once

#include "common/models/formula/formula_mapper.h"
#include "common/models/i_mapper.h"
#include "common/models/target_curves/target_curves.h"
#include "common/models/target_curves/target_curves_schema.h"

namespace sonorell {

class TargetCurvesMapper : public IMapper<TargetCurves, TargetCurvesSchema> {
public:
    // Fails with ArgumentError when a stored curve is absent, and as FormulaMapper for a broken one.
    TargetCurves mapToA(const TargetCurvesSchema& schema) const override;
    TargetCurvesSchema mapToB(const TargetCurves& curves) const override;

private:
    Formula curve(const std::optional<FormulaSchema>& schema, const char* name) const;

    FormulaMapper m_formulaMapper;
};

} // namespace sonorell
