/*
 * Keeps the preset manager's idea of the loaded preset in step with the universe, preset and
 * selection holders. Closing runs in a fixed order: select the loaded preset's universe, wait
 * until its presets are loaded, then highlight the preset and publish the end. Deleting or
 * renaming the loaded preset starts a detached wait for a fitting highlight, which is then sent to
 * the selection holder and published as loaded. All waits watch the holders' states and compare
 * ids, since the holders answer events through their state.
 */
#include "features/drawer/blocs/presets/scene_preset_workflow.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/utils/task_utils.h"
#include "utils/bloc/state_wait.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/logger/logger.h"
#include "utils/time/timeout_scheduler.h"

#include <QScopeGuard>

#include <algorithm>
#include <type_traits>

namespace sonorell {

namespace {

QString idOf(const Preset& preset)
{
    return preset.data().uuid().uuid();
}

QString nameOf(const Preset& preset)
{
    return preset.data().defaultDisplayName();
}

// Empty for a universe without an id, so callers must rule out the empty string before they take
// two equal results for the same universe.
QString idOf(const Universe& universe)
{
    const std::optional<UuidValue> id = universe.id();
    return id ? id->uuid() : QString();
}

void warn(const QString& text)
{
    Logger().at(ScenePresetWorkflow::kLogName).level(Level::warning).log(text);
}

// Only the selected state carries a preset; in every other state nothing counts as loaded.
std::optional<Preset> loadedOf(const ScenePresetWorkflow::SelectionHolder& selection)
{
    if (const auto* loaded = std::get_if<SelectionManagerSelectedState>(&selection.state())) {
        return loaded->preset;
    }
    return std::nullopt;
}

} // namespace

// The base is initialised before the members, so `selection` is still whole when loadedOf reads it
// and is moved from only afterwards. It must not be null.
ScenePresetWorkflow::ScenePresetWorkflow(std::shared_ptr<PresetBloc> presets,
    std::shared_ptr<UniverseBloc> universes, std::shared_ptr<SelectionHolder> selection,
    std::shared_ptr<ITimeoutScheduler> timeouts)
    : Cubit(kTypeName, ScenePresetWorkflowState { loadedOf(*selection), false })
    , m_presets(std::move(presets))
    , m_universes(std::move(universes))
    , m_selection(std::move(selection))
    , m_timeouts(std::move(timeouts))
{
}

std::shared_ptr<ScenePresetWorkflow> ScenePresetWorkflow::fromContext(const AppScope& scope)
{
    std::shared_ptr<SelectionHolder> selection = scope.find<SelectionManagerBloc>();
    if (!selection) {
        selection = scope.get<SelectionHolder>();
    }
    return std::make_shared<ScenePresetWorkflow>(scope.get<PresetBloc>(), scope.get<UniverseBloc>(),
        std::move(selection), scope.find<ITimeoutScheduler>());
}

// Starts from a copy of the current state, so `exited` keeps its value.
void ScenePresetWorkflow::setLoaded(const Preset& preset)
{
    ScenePresetWorkflowState next = state();
    next.loaded = preset;
    emit(std::move(next));
}

void ScenePresetWorkflow::finishExit()
{
    ScenePresetWorkflowState next = state();
    next.exited = true;
    emit(std::move(next));
}

QCoro::Task<void> ScenePresetWorkflow::exit()
{
    // The close ends with the screen: once nothing else holds this object, nothing more is asked.
    const std::weak_ptr<ScenePresetWorkflow> weak = weak_from_this();
    // The close button, Escape and a tap outside may each ask while the universe comes back.
    if (m_exiting) {
        co_return;
    }
    // Set only after the check above: a refused second call returns before it makes a guard, and
    // so cannot clear the flag of the close still running.
    m_exiting = true;
    // However it ends, a later request may try again: an exit that failed would otherwise leave
    // Load as the only way off the screen.
    const auto exitEnded = qScopeGuard([weak] {
        // The guard runs when the coroutine's frame ends, which may be after the workflow is gone,
        // so the flag is reached through the weak pointer.
        if (const std::shared_ptr<ScenePresetWorkflow> self = weak.lock()) {
            self->m_exiting = false;
        }
    });
    if (!state().loaded) {
        finishExit();
        co_return;
    }
    const Preset loaded = *state().loaded;
    const Universe universe = loaded.universe();
    const QString universeId = idOf(universe);
    // The universe holder selects stored universes only; for any other the wait could not end.
    const UniverseLoadedState* universes = nullptr;
    // Matches UniverseLoadedState and every state derived from it, where std::get_if would match
    // one exact alternative. The pointer refers to the holder's current state and is used only
    // before the first suspension.
    std::visit(
        [&](const auto& state) {
            if constexpr (std::is_base_of_v<UniverseLoadedState, std::decay_t<decltype(state)>>) {
                universes = &state;
            }
        },
        m_universes->state());
    // The check for an empty id keeps two universes without ids from passing as the same one.
    const bool stored = universes != nullptr && universes->universes && !universeId.isEmpty()
        && std::any_of(universes->universes->begin(), universes->universes->end(),
            [&](const Universe& kept) { return idOf(kept) == universeId; });
    if (!stored) {
        finishExit();
        co_return;
    }
    // Local owners keep both holders alive across the suspensions, since the workflow and its
    // members may go meanwhile.
    const std::shared_ptr<UniverseBloc> universeBloc = m_universes;
    const std::shared_ptr<PresetBloc> presetBloc = m_presets;
    ITimeoutScheduler* scheduler = m_timeouts.get();

    universeBloc->add(UniverseSelectEvent(universe));
    // A QCoro task starts when it is called, not when it is awaited. Both waits are therefore
    // created before the first co_await, so that a preset reload that comes while the universe is
    // still awaited is not missed.
    auto universeWait = waitForState(
        *universeBloc,
        [universeId](const UniverseStates& state) {
            const auto* selected = std::get_if<UniverseSelectedState>(&state);
            return selected != nullptr && idOf(selected->universe) == universeId;
        },
        std::chrono::milliseconds(kCloseWaitTimeout), scheduler);
    // Every universe selection makes the preset holder load the universe's presets again and
    // highlight the first; the loaded preset is asked back only once that is done, or the reload
    // would take the highlight away from it again.
    auto presetsWait = waitForState(
        *presetBloc,
        [universeId](const PresetStates& state) {
            const auto* reloaded = std::get_if<PresetLoadedState>(&state);
            return reloaded != nullptr && idOf(reloaded->universe) == universeId;
        },
        std::chrono::milliseconds(kCloseWaitTimeout), scheduler);
    const std::optional<UniverseStates> universeState = co_await std::move(universeWait);
    // After each suspension the object may be gone; no member may be touched before this check.
    if (weak.expired()) {
        co_return;
    }
    // With the holder still open, an empty result is taken as a time-out: it is logged and the
    // screen closes without asking for the preset. With a closed holder the close goes on without
    // a warning and skips the wait for the reload.
    if (!universeState && !universeBloc->isClosed()) {
        warn(QStringLiteral("_onExit: the loaded preset's universe was not selected in time"));
        finishExit();
        co_return;
    }
    if (universeState) {
        const std::optional<PresetStates> reloaded = co_await std::move(presetsWait);
        if (weak.expired()) {
            co_return;
        }
        if (!reloaded && !presetBloc->isClosed()) {
            warn(QStringLiteral("_onExit: the loaded preset's universe was not loaded in time"));
            finishExit();
            co_return;
        }
    }
    const QString presetId = idOf(loaded);
    presetBloc->add(PresetSelectEvent(loaded));
    auto presetWait = waitForState(
        *presetBloc,
        [presetId](const PresetStates& state) {
            const auto* selected = std::get_if<PresetSelectedState>(&state);
            return selected != nullptr && idOf(selected->preset) == presetId;
        },
        std::chrono::milliseconds(kCloseWaitTimeout), scheduler);
    const std::optional<PresetStates> presetState = co_await std::move(presetWait);
    if (weak.expired()) {
        co_return;
    }
    // A late highlight only earns a warning; the exit is published either way, so the screen can
    // close.
    if (!presetState && !presetBloc->isClosed()) {
        warn(QStringLiteral("_onExit: the loaded preset was not highlighted in time"));
    }
    finishExit();
}

void ScenePresetWorkflow::followDeleted(const QSet<QString>& presetIds)
{
    // The soundboard never goes on with a deleted preset: it takes the one highlighted next.
    if (state().loaded && presetIds.contains(idOf(*state().loaded))) {
        // Runs detached because this method is no coroutine. The ids are copied into the
        // coroutine's frame, as the caller's set may not outlive this call.
        startDetached(waitForOtherPresetSelected(presetIds));
    }
}

void ScenePresetWorkflow::followRenamed(const QString& presetId, const QString& newName)
{
    if (state().loaded && idOf(*state().loaded) == presetId) {
        startDetached(waitForRenamed(presetId, newName));
    }
}

QCoro::Task<void> ScenePresetWorkflow::waitForOtherPresetSelected(QSet<QString> excluded)
{
    // A wait that outlives the screen still loads.
    const std::shared_ptr<ScenePresetWorkflow> self = shared_from_this();
    // Gives the highlighted preset unless its id is excluded: with A and B deleted, a highlight on
    // B gives null and the wait goes on, while one on C is taken. The pointer refers into the
    // given state, so callers copy the preset at once.
    const auto other = [excluded](const PresetStates& state) -> const Preset* {
        const auto* selected = std::get_if<PresetSelectedState>(&state);
        return selected != nullptr && !excluded.contains(idOf(selected->preset)) ? &selected->preset
                                                                                 : nullptr;
    };
    std::optional<Preset> next;
    if (const Preset* current = other(m_presets->state())) {
        next = *current;
    } else {
        // No time limit is passed here, unlike in the close.
        auto waiting = waitForState(
            *m_presets, [other](const PresetStates& state) { return other(state) != nullptr; });
        const std::optional<PresetStates> state = co_await std::move(waiting);
        // The wait ended without a fitting highlight: nothing is selected and the state stays as
        // it was.
        if (!state) {
            co_return;
        }
        next = *other(*state);
    }
    // The last argument is false for a different preset; after a rename it is true.
    m_selection->add(SelectionManagerSelectEvent(next->universe(), *next, false));
    setLoaded(*next);
}

QCoro::Task<void> ScenePresetWorkflow::waitForRenamed(QString presetId, QString newName)
{
    const std::shared_ptr<ScenePresetWorkflow> self = shared_from_this();
    // Both id and name must match. Right after a rename the highlight may still bear the old name,
    // and the id alone would accept that outdated preset and load it again.
    const auto renamed = [presetId, newName](const PresetStates& state) -> const Preset* {
        const auto* selected = std::get_if<PresetSelectedState>(&state);
        return selected != nullptr && idOf(selected->preset) == presetId
                && nameOf(selected->preset) == newName
            ? &selected->preset
            : nullptr;
    };
    std::optional<Preset> preset;
    if (const Preset* current = renamed(m_presets->state())) {
        preset = *current;
    } else {
        auto waiting = waitForState(
            *m_presets, [renamed](const PresetStates& state) { return renamed(state) != nullptr; });
        const std::optional<PresetStates> state = co_await std::move(waiting);
        if (!state) {
            co_return;
        }
        preset = *renamed(*state);
    }
    // The soundboard keeps its play state under the new name.
    m_selection->add(SelectionManagerSelectEvent(preset->universe(), *preset, true));
    setLoaded(*preset);
}

} // namespace sonorell
