/*
 * Renders the loaded and selected preset states as text, and finds the loaded part of a state
 * variant.
 */
#include "common/blocs/preset/preset_state.h"

namespace sonorell {

namespace {

// The display name comes first, then the tag, then an empty string.
QString universeName(const Universe& universe)
{
    return universe.defaultDisplayName().value_or(universe.tag().value_or(QString()));
}

} // namespace

QString PresetLoadedState::toString() const
{
    return QStringLiteral("PresetLoadedState(universe: ") + universeName(universe)
        + QStringLiteral(", presets: ") + QString::number(presets ? presets->size() : 0) + QLatin1Char(')');
}

QString PresetSelectedState::toString() const
{
    return QStringLiteral("PresetSelectedState(universe: ") + universeName(universe)
        + QStringLiteral(", presets: ") + QString::number(presets ? presets->size() : 0)
        + QStringLiteral(", preset: ") + preset.data().defaultDisplayName() + QLatin1Char(')');
}

const PresetLoadedState* loadedStateOf(const PresetStates& state)
{
    // std::get_if matches the exact alternative, not a base class, so a selected state needs its
    // own lookup. The result points into `state` and is valid only while that alternative stays in
    // place.
    if (const auto* selected = std::get_if<PresetSelectedState>(&state)) {
        return selected;
    }
    return std::get_if<PresetLoadedState>(&state);
}

} // namespace sonorell
