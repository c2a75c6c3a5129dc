/*
 * Maps the target curves between record and model, one formula at a time through a shared
 * FormulaMapper. A stored curve may be absent while the model needs all four, so curve() stands
 * between them and refuses a gap.
 */
#include "common/models/target_curves/target_curves_mapper.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

namespace sonorell {

TargetCurves TargetCurvesMapper::mapToA(const TargetCurvesSchema& schema) const
{
    // Named locals fix the order, so the first absent or broken curve is the one reported.
    Formula music = curve(schema.music(), "music");
    Formula combatMusic = curve(schema.combatMusic(), "combatMusic");
    Formula locals = curve(schema.locals(), "locals");
    Formula globals = curve(schema.globals(), "globals");
    return TargetCurves(std::move(music), std::move(combatMusic), std::move(locals), std::move(globals));
}

TargetCurvesSchema TargetCurvesMapper::mapToB(const TargetCurves& curves) const
{
    return TargetCurvesSchema(m_formulaMapper.mapToB(curves.music()),
        m_formulaMapper.mapToB(curves.combatMusic()), m_formulaMapper.mapToB(curves.locals()),
        m_formulaMapper.mapToB(curves.globals()));
}

Formula TargetCurvesMapper::curve(const std::optional<FormulaSchema>& schema, const char* name) const
{
    // The name serves only the message: an absent locals curve gives "TargetCurvesSchema has no
    // curve locals".
    if (!schema) {
        throw ArgumentError(QStringLiteral("TargetCurvesSchema has no curve ") + QLatin1String(name));
    }
    return m_formulaMapper.mapToA(*schema);
}

} // namespace sonorell
