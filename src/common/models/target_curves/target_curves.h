#pragma once

#include "common/models/formula/formula.h"

namespace sonorell {

// The four curves that set, by intensity, the overall loudness a page's layers are balanced to.
// A target is curve.evaluate(intensity) alone: no initial volume and no mood index, so a curve's
// moodFactors never apply. Immutable.
class TargetCurves {
public:
    TargetCurves(Formula music, Formula combatMusic, Formula locals, Formula globals);

    // Reads the "targetCurves" object; every curve is required.
    static TargetCurves fromJson(const Json& json);
    // Four Formula::defaults(): every target is 1.0.
    static TargetCurves defaults();

    Json toJson() const;

    // While the current situation is not "combat".
    const Formula& music() const { return m_music; }
    const Formula& combatMusic() const { return m_combatMusic; }
    const Formula& locals() const { return m_locals; }
    const Formula& globals() const { return m_globals; }

    bool operator==(const TargetCurves&) const = default;

private:
    Formula m_music;
    Formula m_combatMusic;
    Formula m_locals;
    Formula m_globals;
};

} // namespace sonorell
