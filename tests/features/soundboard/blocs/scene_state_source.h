#pragma once

#include "common/blocs/scene/scene_state.h"
#include "utils/bloc/state_holder.h"

namespace sonorell::testing {

// Publishes scene states as the scene holder does.
class SceneStateSource : public StateHolder<SceneStates> {
public:
    SceneStateSource()
        : StateHolder("SceneBloc", SceneInitialState())
    {
    }
    void emitState(SceneStates state) { publish(std::move(state)); }
};

// A preset with one scene of these parameters, selected with the apply flag given.
inline SceneStates selectedSceneState(Parameters parameters, bool apply = true)
{
    const auto scene = std::make_shared<const SceneConfig>(
        UuidValue(QStringLiteral("5c000000-0000-1000-8000-000000000001")), QStringLiteral("Storm"), 0,
        std::move(parameters), MicroDateTime());
    return SceneSelectedState({ scene }, Preset(PresetData(PresetData::Fields {})), scene, apply);
}

} // namespace sonorell::testing
