/*
 * Writes the loaded and selected states as text and finds the loaded part of a state variant. The
 * changing state has no text function of its own and inherits the loaded one's.
 */
#include "common/blocs/scene/scene_state.h"

namespace sonorell {

namespace {

// Scenes A and B give "[A, B]", an empty list gives "[]". No entry may be null.
QString scenesText(const SceneList& scenes)
{
    QStringList names;
    for (const SceneConfigRef& scene : scenes) {
        names << scene->name();
    }
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString SceneLoadedState::toString() const
{
    return typeName() + QStringLiteral("(preset: ") + preset.data().defaultDisplayName()
        + QStringLiteral(", scenes: ") + scenesText(scenes) + QLatin1Char(')');
}

QString SceneSelectedState::toString() const
{
    return typeName() + QStringLiteral("(preset: ") + preset.data().defaultDisplayName()
        + QStringLiteral(", scenes: ") + scenesText(scenes) + QStringLiteral(", scene: ") + scene->name()
        + QStringLiteral(", apply: ") + (apply ? QStringLiteral("true") : QStringLiteral("false"))
        + QLatin1Char(')');
}

const SceneLoadedState* loadedStateOf(const SceneStates& state)
{
    return std::visit(
        [](const auto& alternative) -> const SceneLoadedState* {
            // Only SceneInitialState takes the null branch. The pointer leads into `state` and is
            // valid only while that keeps its alternative.
            if constexpr (std::is_base_of_v<SceneLoadedState, std::decay_t<decltype(alternative)>>) {
                return &alternative;
            } else {
                return nullptr;
            }
        },
        state);
}

} // namespace sonorell
