/*
 * Keeps the scene state in step with the selected preset and carries out changes to its scenes. A
 * selected preset leads to a repository load, whose publication returns as ScenesLoaded and
 * becomes a loaded or selected state. A create, delete, edit or reorder instead takes the preset
 * from the current state, awaits the repository, reads the list back, emits the result and passes
 * the list to PresetBloc. While such a change runs, the shared busy flag keeps the repository's
 * own publication from emitting a second state.
 */
#include "common/blocs/scene/scene_bloc.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/repositories/scene/i_scene_repository.h"
#include "common/utils/task_utils.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

namespace {

void trace(const QString& text)
{
    Logger().at(SceneBloc::kTypeName).level(Level::trace).log(text);
}

void warnInvalidState(const QString& text)
{
    Logger().warning(LogModule::scene, text);
}

// Gives null when no scene has the id, which callers must check before selecting the result.
SceneConfigRef findById(const SceneList& scenes, const UuidValue& id)
{
    const auto found = std::find_if(
        scenes.begin(), scenes.end(), [&](const SceneConfigRef& scene) { return scene->id() == id; });
    return found == scenes.end() ? nullptr : *found;
}

// Compares only the uuid, so a preset whose name or other data changed still counts as the same
// one.
bool samePreset(const Preset& a, const Preset& b)
{
    return a.data().uuid() == b.data().uuid();
}

// Takes both arguments by value because it runs detached: the coroutine keeps its own repository
// pointer and preset after the event and the handler are gone.
QCoro::Task<void> loadScenes(std::shared_ptr<ISceneRepository> repository, Preset preset)
{
    co_await repository->load(std::move(preset));
}

} // namespace

// Sets the busy flag for one change and clears it when the handler ends, also
// on an error or when the holder was closed meanwhile; a destroyed holder is
// not touched.
class SceneBloc::BusyScope {
public:
    explicit BusyScope(SceneBloc& bloc)
        : m_bloc(bloc)
        , m_life(bloc.life())
    {
        m_bloc.m_busy = true;
    }
    // A copy would clear the flag when it ended, while the change was still running.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope()
    {
        if (!m_life->destroyed) {
            m_bloc.m_busy = false;
        }
    }

private:
    SceneBloc& m_bloc;
    // Shared, so `destroyed` can still be read after the holder is gone; m_bloc may be touched
    // only after that check.
    std::shared_ptr<const BlocLife> m_life;
};

SceneBloc::SceneBloc(
    PresetBloc& presetBloc, std::shared_ptr<ISceneRepository> sceneRepository, QObject* parent)
    : Bloc(kTypeName, SceneInitialState(), parent)
    , m_presetBloc(presetBloc)
    , m_sceneRepository(std::move(sceneRepository))
{
    on<ScenePresetSelected>(&SceneBloc::onPresetSelected);
    on<ScenesLoaded>(&SceneBloc::onLoaded);
    on<SceneSelected>(&SceneBloc::onSelected);
    on<SceneCreated>(&SceneBloc::onCreated);
    on<SceneDeleted>(&SceneBloc::onDeleted);
    on<SceneEdited>(&SceneBloc::onEdited);
    on<SceneReordered>(&SceneBloc::onReordered);

    // Picks up a preset that was selected before this holder was made; the subscription below
    // serves later states.
    if (const auto* selected = std::get_if<PresetSelectedState>(&m_presetBloc.state())) {
        trace(QStringLiteral("init: PresetSelectedState detected, adding "
                             "ScenePresetSelected event."));
        add(ScenePresetSelected(selected->preset));
    }
    // Each selected state asks for a load, even when the preset is the same as before. onLoaded
    // then keeps the chosen scene if it is still in the list.
    m_presetSubscription = m_presetBloc.listen([this](const PresetStates& state) {
        if (const auto* selected = std::get_if<PresetSelectedState>(&state)) {
            trace(QStringLiteral("PresetBloc stream: PresetSelectedState detected, "
                                 "adding ScenePresetSelected event."));
            add(ScenePresetSelected(selected->preset));
        }
    });
    m_sceneSubscription
        = m_sceneRepository->dataStream().listen([this](const std::shared_ptr<const SceneList>& scenes) {
              trace(QStringLiteral("SceneRepository stream: Scenes updated, adding "
                                   "ScenesLoaded event."));
              add(ScenesLoaded(*scenes));
          });
}

QCoro::Task<void> SceneBloc::onPresetSelected(const ScenePresetSelected& event, Emit& /*emit*/)
{
    // Not awaited: the repository's publication arrives as ScenesLoaded.
    startDetached(loadScenes(m_sceneRepository, event.preset));
    co_return;
}

QCoro::Task<void> SceneBloc::onLoaded(const ScenesLoaded& event, Emit& emit)
{
    if (m_busy) {
        // The change that is running emits the state for its list itself.
        trace(QStringLiteral("_handleLoaded: Ignored due to ongoing scene modification."));
        co_return;
    }
    const std::optional<Preset> preset = m_sceneRepository->preset();
    if (!preset) {
        // Only a change made before any load publishes without a preset; nothing to
        // show it for.
        co_return;
    }
    // Keeps the selection across a reload. If scene A of preset P is selected and a new list for P
    // still holds A's id, A stays selected, with the instance from the new list and the old
    // `apply`. If A is missing or the preset is another one, the code falls through to a plain
    // loaded state.
    if (const auto* selected = std::get_if<SceneSelectedState>(&state())) {
        if (samePreset(selected->preset, *preset)) {
            if (SceneConfigRef kept = findById(event.scenes, selected->scene->id())) {
                emit(SceneSelectedState(event.scenes, *preset, std::move(kept), selected->apply));
                co_return;
            }
        }
    }
    emit(SceneLoadedState(event.scenes, *preset));
}

QCoro::Task<void> SceneBloc::onSelected(const SceneSelected& event, Emit& emit)
{
    const SceneLoadedState* loaded = loadedStateOf(state());
    if (!loaded) {
        warnInvalidState(QStringLiteral("_handleSceneSelected: Invalid state, expected "
                                        "SceneLoadedState or SceneSeelctedState."));
        co_return;
    }
    // Copied because `loaded` points into the current state, which the SceneChangingState emitted
    // below replaces.
    const SceneList scenes = loaded->scenes;
    const Preset preset = loaded->preset;
    // Only a selection that replaces an earlier one passes through SceneChangingState; the first
    // one after loading goes straight to the selected state.
    if (std::holds_alternative<SceneSelectedState>(state())) {
        emit(SceneChangingState(scenes, preset));
    }
    emit(SceneSelectedState(scenes, preset, event.scene, event.apply));
}

QCoro::Task<void> SceneBloc::onCreated(const SceneCreated& event, Emit& emit)
{
    const std::optional<Preset> started
        = presetForChange(QStringLiteral("_handleSceneCreated: Invalid state, expected SceneLoadedState."));
    if (!started) {
        co_return;
    }
    // Fixed before the first await, so the result is emitted for the preset the change began with,
    // even if the state moves on meanwhile.
    const Preset preset = *started;
    // Must be set before the repository is called, since its publication can arrive during the
    // awaits, and lasts until the handler ends.
    const BusyScope busy(*this);
    const SceneConfigRef created = co_await emit.guard(m_sceneRepository->create(event.scene));
    const SceneList scenes = co_await currentScenes(emit);
    SceneConfigRef found = findById(scenes, created->id());
    // If the list read back lacks the new scene, the handler ends with no new state and nothing
    // handed to PresetBloc.
    if (!found) {
        co_return;
    }
    emit(SceneSelectedState(scenes, preset, std::move(found), true));
    handOn(scenes);
}

QCoro::Task<void> SceneBloc::onDeleted(const SceneDeleted& event, Emit& emit)
{
    const std::optional<Preset> started
        = presetForChange(QStringLiteral("_handleSceneDeleted: Invalid state, expected SceneLoadedState."));
    if (!started) {
        co_return;
    }
    const Preset preset = *started;
    const BusyScope busy(*this);
    co_await emit.guard(m_sceneRepository->deleteScene(event.scene));
    const SceneList scenes = co_await currentScenes(emit);
    // Drops the selection whichever scene was deleted, even if another one was selected.
    emit(SceneLoadedState(scenes, preset));
    handOn(scenes);
}

QCoro::Task<void> SceneBloc::onEdited(const SceneEdited& event, Emit& emit)
{
    const std::optional<Preset> started
        = presetForChange(QStringLiteral("_handleSceneEdited: Invalid state, expected SceneLoadedState."));
    if (!started) {
        co_return;
    }
    const Preset preset = *started;
    const BusyScope busy(*this);
    co_await emit.guard(m_sceneRepository->update(event.scene));
    const SceneList scenes = co_await currentScenes(emit);
    // Selects the edited scene even if none or another was selected, using the event's instance
    // rather than looking it up in the list. `apply` is false here, while a created scene gets
    // true.
    emit(SceneSelectedState(scenes, preset, event.scene, false));
    handOn(scenes);
}

QCoro::Task<void> SceneBloc::onReordered(const SceneReordered& event, Emit& emit)
{
    const std::optional<Preset> started
        = presetForChange(QStringLiteral("_handleReordered: Invalid state, expected SceneLoadedState."));
    if (!started) {
        co_return;
    }
    const Preset preset = *started;
    // Read before the awaits, as the state may be different afterwards.
    const bool wasSelected = std::holds_alternative<SceneSelectedState>(state());
    const BusyScope busy(*this);
    co_await emit.guard(m_sceneRepository->reOrder(event.scene, event.oldIndex, event.newIndex));
    const SceneList scenes = co_await currentScenes(emit);
    // With a selection before the move, the moved scene becomes the selected one, even if it was
    // not before. Without one, or if its id is missing from the list, the result is a plain loaded
    // state.
    SceneConfigRef moved = wasSelected ? findById(scenes, event.scene->id()) : nullptr;
    if (moved) {
        emit(SceneSelectedState(scenes, preset, std::move(moved), false));
    } else {
        emit(SceneLoadedState(scenes, preset));
    }
    handOn(scenes);
}

// Handlers call this before setting the busy flag, so a change in an unsuitable state logs the
// given warning and ends without touching the repository. The preset is returned as a copy,
// independent of later states.
std::optional<Preset> SceneBloc::presetForChange(const QString& invalidStateWarning) const
{
    const SceneLoadedState* loaded = loadedStateOf(state());
    if (!loaded) {
        warnInvalidState(invalidStateWarning);
        return std::nullopt;
    }
    return loaded->preset;
}

QCoro::Task<SceneList> SceneBloc::currentScenes(const Emit& emit)
{
    const std::shared_ptr<const SceneList> scenes
        = co_await emit.guard(m_sceneRepository->loadCurrentScenes());
    // A snapshot: the repository's list object changes with its next change.
    SceneList snapshot = *scenes;
    co_return snapshot;
}

// Last step of a successful change, after the new state is emitted. It hands over the full list,
// not just the scene that changed.
void SceneBloc::handOn(const SceneList& scenes)
{
    m_presetBloc.add(PresetSceneEditedEvent(scenes));
}

} // namespace sonorell
