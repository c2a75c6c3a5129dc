#pragma once

#include "common/blocs/scene/scene_state.h"
#include "common/models/parameters/parameters.h"
#include "utils/bloc/cubit.h"

#include <variant>

namespace sonorell {

// A value holder that takes over a selected scene's values, but only from a scene whose apply
// flag is set. The scene holder must outlive it.
template <typename State> class SceneFollowingCubit : public Cubit<State> {
public:
    void close()
    {
        m_sceneSubscription.cancel();
        Cubit<State>::close();
    }

protected:
    SceneFollowingCubit(
        const char* typeName, State initial, const StateHolder<SceneStates>& scenes, QObject* parent)
        : Cubit<State>(typeName, std::move(initial), parent)
    {
        m_sceneSubscription = scenes.listen([this](const SceneStates& sceneState) {
            const auto* selected = std::get_if<SceneSelectedState>(&sceneState);
            if (selected != nullptr && selected->apply && selected->scene && !this->isClosed()) {
                applyScene(selected->scene->parameters());
            }
        });
    }

    virtual void applyScene(const Parameters& parameters) = 0;

private:
    BlocBase::Subscription m_sceneSubscription;
};

} // namespace sonorell
