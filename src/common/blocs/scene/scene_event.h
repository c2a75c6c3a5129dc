#pragma once

#include "common/entities/preset.h"
#include "common/repositories/scene/i_scene_repository.h"
#include "utils/invocation_location/invocation_location.h"

#include <source_location>
#include <variant>

namespace sonorell {

// The events of SceneBloc. The user's select and create report their usage
// event when they are made with their fields; copies report nothing.
class SceneEvent : public SRBaseEvent {
protected:
    SceneEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:SceneBloc"), typeName, creator)
    {
    }
};

// Added by the holder for each preset that the preset holder selects.
class ScenePresetSelected final : public SceneEvent {
public:
    static constexpr const char* kTypeName = "ScenePresetSelected";
    explicit ScenePresetSelected(
        Preset preset, std::source_location creator = std::source_location::current())
        : SceneEvent(kTypeName, creator)
        , preset(std::move(preset))
    {
    }

    Preset preset;
};

// Added by the holder for each list the scene repository publishes; holds the
// list as it was then.
class ScenesLoaded final : public SceneEvent {
public:
    static constexpr const char* kTypeName = "ScenesLoaded";
    explicit ScenesLoaded(SceneList scenes, std::source_location creator = std::source_location::current())
        : SceneEvent(kTypeName, creator)
        , scenes(std::move(scenes))
    {
    }

    SceneList scenes;
};

class SceneSelected final : public SceneEvent {
public:
    static constexpr const char* kTypeName = "SceneSelected";
    explicit SceneSelected(SceneConfigRef scene, bool apply = true,
        std::source_location creator = std::source_location::current());

    SceneConfigRef scene;
    bool apply;
};

// A new scene; the repository gives it its place at the end.
class SceneCreated final : public SceneEvent {
public:
    static constexpr const char* kTypeName = "SceneCreated";
    explicit SceneCreated(
        SceneConfigRef scene, std::source_location creator = std::source_location::current());

    SceneConfigRef scene;
};

class SceneDeleted final : public SceneEvent {
public:
    static constexpr const char* kTypeName = "SceneDeleted";
    explicit SceneDeleted(
        SceneConfigRef scene, std::source_location creator = std::source_location::current())
        : SceneEvent(kTypeName, creator)
        , scene(std::move(scene))
    {
    }

    SceneConfigRef scene;
};

// A renamed scene, or one overwritten with the board's current parameters.
class SceneEdited final : public SceneEvent {
public:
    static constexpr const char* kTypeName = "SceneEdited";
    explicit SceneEdited(SceneConfigRef scene, std::source_location creator = std::source_location::current())
        : SceneEvent(kTypeName, creator)
        , scene(std::move(scene))
    {
    }

    SceneConfigRef scene;
};

// A scene dragged from oldIndex (its index in the list) to newIndex.
class SceneReordered final : public SceneEvent {
public:
    static constexpr const char* kTypeName = "SceneReordered";
    SceneReordered(SceneConfigRef scene, int oldIndex, int newIndex,
        std::source_location creator = std::source_location::current())
        : SceneEvent(kTypeName, creator)
        , scene(std::move(scene))
        , oldIndex(oldIndex)
        , newIndex(newIndex)
    {
    }

    SceneConfigRef scene;
    int oldIndex;
    int newIndex;
};

using SceneEvents = std::variant<ScenePresetSelected, ScenesLoaded, SceneSelected, SceneCreated, SceneDeleted,
    SceneEdited, SceneReordered>;

} // namespace sonorell
