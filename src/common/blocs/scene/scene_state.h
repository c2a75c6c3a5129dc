#pragma once

#include "common/entities/preset.h"
#include "common/repositories/scene/i_scene_repository.h"
#include "utils/invocation_location/invocation_location.h"

#include <optional>
#include <source_location>
#include <variant>

namespace sonorell {

// The states of SceneBloc. No value equality: every emitted state reaches the
// listeners. A state's scene list is a snapshot of the repository's list.
class SceneState : public SRBaseState {
protected:
    SceneState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:SceneBloc"), typeName, creator)
    {
    }
};

// No preset loaded yet.
class SceneInitialState final : public SceneState {
public:
    static constexpr const char* kTypeName = "SceneInitialState";
    explicit SceneInitialState(std::source_location creator = std::source_location::current())
        : SceneState(kTypeName, creator)
    {
    }
};

// The scenes of a preset, none selected. The changing and selected states are
// loaded states too: see loadedStateOf.
class SceneLoadedState : public SceneState {
public:
    static constexpr const char* kTypeName = "SceneLoadedState";
    SceneLoadedState(
        SceneList scenes, Preset preset, std::source_location creator = std::source_location::current())
        : SceneLoadedState(kTypeName, std::move(scenes), std::move(preset), creator)
    {
    }

    // States have no value equality; the base's would make every loaded state
    // equal.
    friend bool operator==(const SceneLoadedState&, const SceneLoadedState&) = delete;

    QString toString() const;

    SceneList scenes;
    Preset preset;

protected:
    SceneLoadedState(
        const char* typeName, SceneList scenes, Preset preset, const std::source_location& creator)
        : SceneState(typeName, creator)
        , scenes(std::move(scenes))
        , preset(std::move(preset))
    {
    }
};

// Between the selected state of one scene and that of the next.
class SceneChangingState final : public SceneLoadedState {
public:
    static constexpr const char* kTypeName = "SceneChangingState";
    SceneChangingState(
        SceneList scenes, Preset preset, std::source_location creator = std::source_location::current())
        : SceneLoadedState(kTypeName, std::move(scenes), std::move(preset), creator)
    {
    }
};

// A scene is selected; the soundboard applies its parameters only when `apply`
// is set.
class SceneSelectedState final : public SceneLoadedState {
public:
    static constexpr const char* kTypeName = "SceneSelectedState";
    SceneSelectedState(SceneList scenes, Preset preset, SceneConfigRef scene, bool apply,
        std::source_location creator = std::source_location::current())
        : SceneLoadedState(kTypeName, std::move(scenes), std::move(preset), creator)
        , scene(std::move(scene))
        , apply(apply)
    {
    }

    // Keeps the apply flag; what is not given stays.
    SceneSelectedState copyWith(std::optional<Preset> preset = std::nullopt,
        std::optional<SceneList> scenes = std::nullopt, SceneConfigRef scene = nullptr,
        std::source_location creator = std::source_location::current()) const
    {
        return SceneSelectedState(scenes.value_or(this->scenes), preset.value_or(this->preset),
            scene ? std::move(scene) : this->scene, apply, creator);
    }

    QString toString() const;

    SceneConfigRef scene;
    bool apply;
};

using SceneStates = std::variant<SceneInitialState, SceneLoadedState, SceneChangingState, SceneSelectedState>;

// The loaded part of a loaded, changing or selected state; null for the initial
// state.
const SceneLoadedState* loadedStateOf(const SceneStates& state);

} // namespace sonorell
