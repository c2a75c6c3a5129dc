#pragma once

#include "common/blocs/scene/scene_state.h"
#include "utils/bloc/state_holder.h"

namespace sonorell::testing {

// Publishes scene states as the scene holder does.
class SceneStatesPublisher : public StateHolder<SceneStates> {
public:
    SceneStatesPublisher()
        : StateHolder("SceneBloc", SceneInitialState())
    {
    }
    void emitState(SceneStates state) { publish(std::move(state)); }
};

} // namespace sonorell::testing
