/*
 * Brings the universe, preset, scene and asset holders to one chosen preset and publishes the
 * result as a selected state. Each step adds an event to a holder and waits until its state shows
 * the wanted id, so the universe comes before the preset and the preset before its resources. A
 * select uses timedSelection, whose waits are limited; recover and resume use untimedSelection,
 * whose waits are not. A RecoverSnapshot carries the play state: select builds or reuses it and
 * stores it, recover and resume read it back. When no preset can be selected, no selected state is
 * emitted.
 */
#include "common/blocs/selection_manager/selection_manager_bloc.h"

#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/repositories/situation/i_situation_repository.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/services/recover/recover_service.h"
#include "utils/bloc/state_wait.h"
#include "common/utils/task_utils.h"
#include "utils/async_mutex.h"

#include <chrono>
#include <type_traits>

namespace sonorell {

namespace {

// The limit for each wait in timedSelection, not for the whole. Its four waits, for the universe,
// the preset list, the preset and the scenes, can add up to about 40 seconds.
constexpr std::chrono::milliseconds kStepTimeout { 10000 };

// The state as `Base` when it is a `Base` or one of its subtypes.
template <typename Base, typename Variant> const Base* stateAs(const Variant& state)
{
    // A subtype matches as well: a SceneSelectedState asked for as SceneLoadedState gives a
    // pointer to its base part. The pointer leads into the variant passed in, so fetch it again
    // after a co_await, during which the holder may have replaced its state.
    return std::visit(
        [](const auto& alternative) -> const Base* {
            if constexpr (std::is_base_of_v<Base, std::decay_t<decltype(alternative)>>) {
                return &alternative;
            } else {
                return nullptr;
            }
        },
        state);
}

// The holder's current state when it matches already, else the next matching one: a state
// published before the wait began is not published again.
template <typename Holder, typename Predicate>
QCoro::Task<std::optional<typename Holder::StateType>> currentOrNext(const Holder& holder, Predicate matches,
    std::optional<std::chrono::milliseconds> timeout, ITimeoutScheduler* scheduler)
{
    using State = typename Holder::StateType;
    // A match is copied out of the holder and returned at once; timeout and scheduler matter only
    // when a wait is needed.
    if (matches(holder.state())) {
        std::optional<State> current = holder.state();
        co_return current;
    }
    auto wait = waitForState(holder, std::move(matches), timeout, scheduler);
    std::optional<State> next = co_await std::move(wait);
    co_return next;
}

// A universe without an id gives an empty text, so two such universes look equal when compared
// this way. That is why timedSelection turns to the tag when the id is missing.
QString idOf(const Universe& universe)
{
    const auto id = universe.id();
    return id.has_value() ? id->toString() : QString();
}

QString idOf(const Preset& preset)
{
    return preset.data().uuid().toString();
}

// Only situation and location come from the preset; the other fields keep the initial values of
// RecoverSnapshot. onSelect fills in the universe and preset ids once the selection is settled.
RecoverSnapshot snapshotWithDefaults(const Preset& preset)
{
    RecoverSnapshot snapshot;
    snapshot.situation = preset.data().defaultSituation();
    snapshot.location = preset.data().defaultLocalButtonInt();
    return snapshot;
}

void trace(const QString& text)
{
    Logger().at(SelectionManagerBloc::kTypeName).level(Level::trace).log(text);
}

void entered(const QString& text = {})
{
    Logger().at(SelectionManagerBloc::kTypeName).logFunctionEntered(Level::trace, text);
}

void info(const QString& text)
{
    Logger().info(LogModule::selectionManager, text);
}
void error(const QString& text)
{
    Logger().error(LogModule::selectionManager, text);
}
void warning(const QString& text)
{
    Logger().warning(
        LogModule::selectionManager, text, QStringLiteral("[C:") + SelectionManagerBloc::kTypeName + "] ");
}

} // namespace

// The holders passed in must outlive this object, whose handlers keep using them. The mutex sits
// behind a shared pointer so that a select can hold its own reference to it while it waits.
SelectionManagerBloc::SelectionManagerBloc(AssetMetadataBloc& assetMetadataBloc, DemoModeBloc& demoModeBloc,
    PresetBloc& presetBloc, RecoverService& recoverService, SceneBloc& sceneBloc,
    ISituationRepository& situationRepository, SkinBloc& skinBloc, UniverseBloc& universeBloc,
    ITimeoutScheduler& scheduler, QObject* parent)
    : Bloc(kTypeName, SelectionManagerInitialState(), parent)
    , m_assetMetadataBloc(assetMetadataBloc)
    , m_demoModeBloc(demoModeBloc)
    , m_presetBloc(presetBloc)
    , m_recoverService(recoverService)
    , m_sceneBloc(sceneBloc)
    , m_situationRepository(situationRepository)
    , m_skinBloc(skinBloc)
    , m_universeBloc(universeBloc)
    , m_scheduler(scheduler)
    , m_selectLock(std::make_shared<AsyncMutex>())
{
    trace(QStringLiteral("Creating"));
    on<SelectionManagerSelectEvent>(&SelectionManagerBloc::onSelect);
    on<SelectionManagerRecoverEvent>(&SelectionManagerBloc::onRecover);
    on<SelectionManagerSuspendEvent>(&SelectionManagerBloc::onSuspend);
    // Not awaited: only logs.
    startDetached(init());
}

SelectionManagerBloc::~SelectionManagerBloc() = default;

QCoro::Task<void> SelectionManagerBloc::init()
{
    const RecoverSnapshot snapshot = co_await m_recoverService.snapshot();
    trace(QStringLiteral("init with last known settings:") + snapshot.toString());
}

// Case is ignored: "Dark" gives 0 and "BRIGHT" gives 2. Any other text, the empty one included,
// gives the middle value 1.
int SelectionManagerBloc::moodFromText(const QString& text)
{
    const QString lower = text.toLower();
    if (lower == QLatin1String("dark")) {
        return 0;
    }
    if (lower == QLatin1String("bright")) {
        return 2;
    }
    return 1;
}

// Overwrites the play state with the scene's and leaves the universe and preset ids alone. It does
// not check that the scene belongs to the preset; the caller has to do that first.
void SelectionManagerBloc::applyScene(RecoverSnapshot& snapshot, const SceneConfig& scene)
{
    const Parameters& parameters = scene.parameters();
    snapshot.situation = parameters.situation();
    snapshot.location = parameters.buttonIndex();
    snapshot.globalAmbienceIntensity = parameters.globalsIntensity();
    // The list is replaced, not extended. Repeated codes are dropped and the first one keeps its
    // place: A, B, A becomes A, B.
    snapshot.globals.clear();
    for (const QString& code : parameters.globalsProductionCodes()) {
        if (!snapshot.globals.contains(code)) {
            snapshot.globals << code;
        }
    }
    snapshot.intensity = parameters.intensity();
    snapshot.mood = moodFromText(parameters.mood());
    const std::vector<double>& triangle = parameters.trianglePosition();
    // The position holds the music, local and global volume in this order. Each size is checked by
    // itself, so a shorter list is allowed: {0.2, 0.5} sets musicVolume to 0.2 and localVolume to
    // 0.5 and leaves globalVolume as it was.
    if (triangle.size() > 0) {
        snapshot.musicVolume = triangle[0];
    }
    if (triangle.size() > 1) {
        snapshot.localVolume = triangle[1];
    }
    if (triangle.size() > 2) {
        snapshot.globalVolume = triangle[2];
    }
    snapshot.sceneId = scene.id().toString();
}

// Tells whether the resources loaded for one preset also serve the other, in which case onSelect
// skips the reload. Identity and name do not count. A new preset field that changes what gets
// loaded must be compared here too, or the old resources would stay in use.
bool SelectionManagerBloc::loadsTheSame(const Preset& a, const Preset& b)
{
    const PresetData& first = a.data();
    const PresetData& second = b.data();
    const auto universeOf = [](const PresetData& data) {
        return SRAliasTagGetter(data.tags()).getUniverseTagValue(std::nullopt, false);
    };
    // Only the first mapping is used; presets hold them by pointer, so they compare by their texts.
    const auto mappingOf = [](const PresetData& data) -> std::optional<QStringList> {
        // An empty list and a null first entry both count as no mapping. Two presets without a
        // mapping are equal here, but one without differs from one whose three texts are empty,
        // because an empty optional never equals a filled one.
        if (data.situationMapping().empty() || !data.situationMapping().front()) {
            return std::nullopt;
        }
        const SituationMappingConfig& mapping = *data.situationMapping().front();
        return QStringList { mapping.relaxed(), mapping.mystical(), mapping.combat() };
    };
    // The globals a preset names are left out: a load takes every global ambience of the
    // universe, and a copy names the universe's first ones in place of the source's.
    return first.locals() == second.locals() && first.sounds() == second.sounds()
        && universeOf(first) == universeOf(second) && mappingOf(first) == mappingOf(second);
}

// The order is fixed: build the snapshot, select universe and preset, store the snapshot, load
// resources, apply mapping and skin, emit. The selection may fall back to another preset, so the
// later steps use `selected` and not the event's preset. An early end emits nothing and leaves the
// previous state in place.
QCoro::Task<void> SelectionManagerBloc::onSelect(const SelectionManagerSelectEvent& event, Emit& emit)
{
    // One Select at a time: a second one would drive the same holders against the first.
    const std::shared_ptr<AsyncMutex> lock = m_selectLock;
    // The guard is held until the coroutine ends, whichever co_return it takes. It is declared
    // after `lock` and so destroyed before it, which means the mutex still exists when it is
    // released. The emitter may have closed during the wait for the lock, hence the check that
    // follows.
    auto guard = co_await lock->lock();
    if (emit.isClosed()) {
        co_return;
    }
    const Universe universe = event.universe;
    const Preset preset = event.preset;
    entered(
        QStringLiteral("universe:") + universe.toString() + QStringLiteral(" preset:") + preset.toString());
    RecoverSnapshot snapshot = snapshotWithDefaults(preset);
    auto deepLinkTask = m_demoModeBloc.handleDeepLinkRecovery();
    const DeepLinkResult deepLink = co_await emit.guard(std::move(deepLinkTask));
    // A scene of another preset would set a location and situation this preset does not have.
    if (deepLink.scene && deepLink.presetId.has_value() && *deepLink.presetId == idOf(preset)) {
        applyScene(snapshot, *deepLink.scene);
    }
    // The stored snapshot replaces the defaults and any deep link values as a whole, so the play
    // state carries on as it was. Only its universe and preset ids are overwritten further down.
    if (event.keepSnapshot) {
        auto storedTask = m_recoverService.snapshot();
        snapshot = co_await emit.guard(std::move(storedTask));
        trace(QStringLiteral("recovered snapshot:") + snapshot.toString());
    }
    trace(QStringLiteral("select ") + universe.toString() + QStringLiteral(" and ") + preset.toString());
    auto selectionTask = timedSelection(preset, universe, emit);
    const std::optional<Preset> selected = co_await std::move(selectionTask);
    if (!selected.has_value()) {
        co_return;
    }
    // Both ids come from the preset that was reached. After a fallback, the event's ids would name
    // something that was not selected, and the next recover would search for it.
    snapshot.universeId = idOf(selected->universe());
    snapshot.presetId = idOf(*selected);
    // Stored before the resources are loaded, so a failed load does not undo it: the next recover
    // starts from this selection.
    auto storeTask = m_recoverService.store(snapshot);
    co_await emit.guard(std::move(storeTask));
    trace(QStringLiteral("stored ") + snapshot.toString());
    // The preset that plays under a new identity with the same content: reloading it would stop
    // and restart everything that plays for nothing.
    const auto* current = std::get_if<SelectionManagerSelectedState>(&state());
    // All four conditions are needed. A suspended manager has no selected state, and without
    // loaded metadata there is nothing to keep. When keepSnapshot is not set, even an identical
    // preset is loaded again. `current` is fetched after the store was awaited and used before the
    // next await, so it still points at the live state.
    const bool keptContent = event.keepSnapshot && current != nullptr
        && std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadataBloc.state())
        && loadsTheSame(current->preset, *selected);
    if (keptContent) {
        trace(QStringLiteral("resources kept for ") + selected->toString());
    } else {
        trace(QStringLiteral("load resources for ") + selected->toString());
        auto loadTask = loadResources(*selected, emit);
        const bool loaded = co_await std::move(loadTask);
        if (!loaded) {
            co_return;
        }
    }
    // Needed even when the resources were kept: loadsTheSame compares only the first mapping and
    // ignores the skin code, so either may have changed.
    m_situationRepository.apply(selected->data().situationMapping());
    m_skinBloc.add(SkinApplyByProductionCode(selected->data().skinAliasProductionCode()));
    emit(SelectionManagerSelectedState(
        selected->universe(), *selected, snapshot, event.keepSnapshot, keptContent));
    // Reached only after a completed select; the early exits above do not get to this cleanup.
    auto cleanupTask = m_demoModeBloc.cleanupDeepLinkPreferences();
    co_await emit.guard(std::move(cleanupTask));
}

// Returns the preset the holder ended up with, or nothing when no universes or presets are there
// or a wait runs out. Only the wait for the scenes may run out without ending the selection. Steps
// already reached are skipped, so choosing the current preset again adds no event.
QCoro::Task<std::optional<Preset>> SelectionManagerBloc::timedSelection(
    Preset preset, Universe universe, Emit& emit)
{
    entered(universe.toString() + QStringLiteral(" and preset ") + preset.toString());
    trace(QStringLiteral("select universe: ") + universe.toString());
    const auto* loaded = stateAs<UniverseLoadedState>(m_universeBloc.state());
    if (loaded == nullptr) {
        info(QStringLiteral("UniverseBloc not in UniverseLoadedState — cannot select preset."));
        co_return std::nullopt;
    }
    const std::shared_ptr<const UniverseList> universes = loaded->universes;
    if (!universes || universes->empty()) {
        info(QStringLiteral("No universes loaded — cannot select preset."));
        co_return std::nullopt;
    }
    // A preset found by its production code carries a universe built from its tags, which has no
    // id: that one is known by its tag, or every such preset would land in the first universe.
    const bool byTag = !universe.id().has_value() && universe.tag().has_value();
    std::optional<Universe> target;
    QStringList loadedIds;
    // Goes on after a match because loadedIds lists every universe for the fallback message; the
    // first match wins. With the ids 1, 2 and 3 loaded, asking for 2 gives 2, and asking for 9
    // gives 1 through the fallback.
    for (const Universe& candidate : *universes) {
        loadedIds << idOf(candidate);
        const bool same = byTag ? candidate.tag() == universe.tag() : idOf(candidate) == idOf(universe);
        if (!target.has_value() && same) {
            target = candidate;
        }
    }
    if (!target.has_value()) {
        info(QStringLiteral("Universe ") + idOf(universe) + QStringLiteral(" not found in loaded universes (")
            + loadedIds.join(QStringLiteral(", ")) + QStringLiteral(") — falling back to first."));
        target = universes->front();
    }
    const QString targetId = idOf(*target);

    const auto* selectedUniverse = std::get_if<UniverseSelectedState>(&m_universeBloc.state());
    // The event and the wait are skipped when the target is selected already, since a state that
    // is already current is not published again. A loaded state without a selection takes this
    // branch too.
    if (selectedUniverse == nullptr || idOf(selectedUniverse->universe) != targetId) {
        m_universeBloc.add(UniverseSelectEvent(*target));
        // Comparing the id lets selected states of other universes pass by. The id is captured by
        // value, so the predicate does not depend on this function's locals.
        const auto matches = [targetId](const UniverseStates& state) {
            const auto* selected = std::get_if<UniverseSelectedState>(&state);
            return selected != nullptr && idOf(selected->universe) == targetId;
        };
        auto waitTask = waitForState(m_universeBloc, matches, kStepTimeout, &m_scheduler);
        const std::optional<UniverseStates> reached = co_await emit.guard(std::move(waitTask));
        if (!reached.has_value()) {
            error(QStringLiteral("Timeout waiting for UniverseSelectedState for ") + targetId);
            co_return std::nullopt;
        }
    }
    trace(QStringLiteral("selected universe: ") + target->toString());
    trace(QStringLiteral("select: ") + preset.toString());

    // The list's universe has to be compared, because the preset holder may still show the presets
    // of the universe selected before. Subtypes of the loaded state count as well.
    const auto presetsOfTarget = [targetId](const PresetStates& state) {
        const auto* presets = stateAs<PresetLoadedState>(state);
        return presets != nullptr && idOf(presets->universe) == targetId;
    };
    if (!presetsOfTarget(m_presetBloc.state())) {
        auto waitTask = waitForState(m_presetBloc, presetsOfTarget, kStepTimeout, &m_scheduler);
        const std::optional<PresetStates> reached = co_await emit.guard(std::move(waitTask));
        if (!reached.has_value()) {
            error(QStringLiteral("Timeout waiting for PresetLoadedState for universe ") + targetId);
            co_return std::nullopt;
        }
    }
    std::optional<Preset> selected;
    const auto* presetsState = stateAs<PresetLoadedState>(m_presetBloc.state());
    if (presetsState != nullptr) {
        const std::shared_ptr<const PresetList> presets = presetsState->presets;
        if (!presets || presets->empty()) {
            // Nothing to fall back to: ends like a recover into an empty universe.
            trace(QStringLiteral("select ") + target->toString() + QStringLiteral(" and preset  completed"));
            co_return std::nullopt;
        }
        std::optional<Preset> chosen;
        QStringList presetIds;
        for (const Preset& candidate : *presets) {
            presetIds << idOf(candidate);
            if (!chosen.has_value() && idOf(candidate) == idOf(preset)) {
                chosen = candidate;
            }
        }
        if (!chosen.has_value()) {
            info(QStringLiteral("Preset ") + idOf(preset) + QStringLiteral(" not found in universe ")
                + targetId + QStringLiteral(" (") + presetIds.join(QStringLiteral(", "))
                + QStringLiteral(") — falling back to first."));
            chosen = presets->front();
        }
        const QString chosenId = idOf(*chosen);
        const auto* current = std::get_if<PresetSelectedState>(&m_presetBloc.state());
        // Saves the event and the wait when the preset is selected already. The scenes are still
        // checked below.
        if (current != nullptr && idOf(current->preset) == chosenId) {
            selected = current->preset;
        } else {
            m_presetBloc.add(PresetSelectEvent(*chosen));
            const auto matches = [chosenId](const PresetStates& state) {
                const auto* selectedState = std::get_if<PresetSelectedState>(&state);
                return selectedState != nullptr && idOf(selectedState->preset) == chosenId;
            };
            auto waitTask = waitForState(m_presetBloc, matches, kStepTimeout, &m_scheduler);
            const std::optional<PresetStates> reached = co_await emit.guard(std::move(waitTask));
            if (!reached.has_value()) {
                error(QStringLiteral("Timeout waiting for PresetSelectedState for ") + chosenId);
                co_return std::nullopt;
            }
            // The predicate accepts nothing but a PresetSelectedState, so this std::get cannot
            // throw.
            selected = std::get<PresetSelectedState>(*reached).preset;
        }
        trace(QStringLiteral("selected preset: ") + selected->toString());
        const QString selectedId = idOf(*selected);
        const auto scenesOfSelected = [selectedId](const SceneStates& state) {
            const auto* scenes = stateAs<SceneLoadedState>(state);
            return scenes != nullptr && idOf(scenes->preset) == selectedId;
        };
        // No event is added, because the scene holder follows the preset holder by itself. Its
        // state may still belong to the previous preset, which the id reveals. A changing or
        // selected scene state is as good as a loaded one.
        if (!scenesOfSelected(m_sceneBloc.state())) {
            auto waitTask = waitForState(m_sceneBloc, scenesOfSelected, kStepTimeout, &m_scheduler);
            const std::optional<SceneStates> reached = co_await emit.guard(std::move(waitTask));
            if (!reached.has_value()) {
                // The soundboard works without its scene list.
                error(QStringLiteral("Timeout waiting for SceneLoadedState for preset ") + selectedId);
            }
        }
        trace(QStringLiteral("scenes for ") + selected->toString() + QStringLiteral(" loaded"));
    }
    trace(QStringLiteral("select ") + target->toString() + QStringLiteral(" and preset ")
        + (selected.has_value() ? selected->toString() : QString()) + QStringLiteral(" completed"));
    std::optional<Preset> result = selected;
    co_return result;
}

// Takes ids because recover has only the stored texts. Unlike timedSelection it adds its events
// even when the target is selected already, sets no time limit and does not wait for the scenes.
// An id that is not found falls back to the first entry; the result is empty when the universes
// are not loaded or a list has no entries.
QCoro::Task<std::optional<Preset>> SelectionManagerBloc::untimedSelection(
    QString presetId, QString universeId, Emit& emit)
{
    entered(universeId + QStringLiteral(" and preset ") + presetId);
    trace(QStringLiteral("select universeId: ") + universeId);
    const auto* loaded = stateAs<UniverseLoadedState>(m_universeBloc.state());
    std::optional<Universe> universe;
    std::optional<Preset> result;
    if (loaded != nullptr) {
        const std::shared_ptr<const UniverseList> universes = loaded->universes;
        // A null list is walked as an empty one and then ends in the check for an empty list
        // below.
        for (const Universe& candidate : universes ? *universes : UniverseList {}) {
            if (idOf(candidate) == universeId) {
                universe = candidate;
                break;
            }
        }
        if (!universe.has_value()) {
            if (!universes || universes->empty()) {
                warning(QStringLiteral("No universes available to recover from"));
                co_return std::nullopt;
            }
            universe = universes->front();
            trace(QStringLiteral("fallback universe selected: ") + universe->toString());
        }
        const QString targetId = idOf(*universe);
        m_universeBloc.add(UniverseSelectEvent(*universe));
        const auto universeSelected = [targetId](const UniverseStates& state) {
            const auto* selected = std::get_if<UniverseSelectedState>(&state);
            return selected != nullptr && idOf(selected->universe) == targetId;
        };
        // Created straight after the event is added, with no co_await in between, because a state
        // published before the wait began would be missed.
        auto universeWait = waitForState(m_universeBloc, universeSelected, std::nullopt, &m_scheduler);
        co_await emit.guard(std::move(universeWait));
        trace(QStringLiteral("selected universe: ") + universe->toString());
        const auto presetsOfTarget = [targetId](const PresetStates& state) {
            const auto* presets = stateAs<PresetLoadedState>(state);
            return presets != nullptr && idOf(presets->universe) == targetId;
        };
        // The preset list may have arrived while the universe was still being awaited. Waiting
        // only for the next state could then last forever, so the current one is tested first.
        auto presetsWait = currentOrNext(m_presetBloc, presetsOfTarget, std::nullopt, &m_scheduler);
        co_await emit.guard(std::move(presetsWait));
        const auto* presetsState = stateAs<PresetLoadedState>(m_presetBloc.state());
        if (presetsState != nullptr) {
            const std::shared_ptr<const PresetList> presets = presetsState->presets;
            for (const Preset& candidate : presets ? *presets : PresetList {}) {
                if (idOf(candidate) == presetId) {
                    result = candidate;
                    break;
                }
            }
            if (!result.has_value()) {
                warning(QStringLiteral("No presets available for universe: ") + targetId);
                // Only a missing or empty list ends the recovery here. Otherwise the first preset
                // takes the place of the one not found, and the callers notice this by comparing
                // ids.
                if (!presets || presets->empty()) {
                    co_return std::nullopt;
                }
                result = presets->front();
                trace(QStringLiteral("fallback preset selected: ") + result->toString());
            }
            const QString chosenId = idOf(*result);
            m_presetBloc.add(PresetSelectEvent(*result));
            const auto presetSelected = [chosenId](const PresetStates& state) {
                const auto* selected = std::get_if<PresetSelectedState>(&state);
                return selected != nullptr && idOf(selected->preset) == chosenId;
            };
            auto presetWait = waitForState(m_presetBloc, presetSelected, std::nullopt, &m_scheduler);
            const std::optional<PresetStates> reached = co_await emit.guard(std::move(presetWait));
            // If no state was reached, the preset picked from the list stays the result.
            if (reached.has_value()) {
                result = std::get<PresetSelectedState>(*reached).preset;
            }
            trace(QStringLiteral("selected preset: ") + result->toString());
        }
    }
    trace(QStringLiteral("selected ") + (universe.has_value() ? universe->toString() : QString())
        + QStringLiteral(" and preset ") + (result.has_value() ? result->toString() : QString())
        + QStringLiteral(" completed"));
    co_return result;
}

// Brings back the stored universe and preset and loads their resources. The snapshot is only read,
// never written back, so a fallback chosen here does not replace the stored selection. If the
// selection or the load fails, no state is emitted.
QCoro::Task<void> SelectionManagerBloc::onRecover(const SelectionManagerRecoverEvent&, Emit& emit)
{
    entered();
    auto storedTask = m_recoverService.snapshot();
    const RecoverSnapshot stored = co_await emit.guard(std::move(storedTask));
    auto selectionTask = untimedSelection(stored.presetId, stored.universeId, emit);
    const std::optional<Preset> selected = co_await std::move(selectionTask);
    if (!selected.has_value()) {
        trace(QStringLiteral("error universeId:") + stored.universeId + QStringLiteral(", presetId:")
            + stored.presetId + QStringLiteral(" could not been recovered!!"));
        co_return;
    }
    trace(QStringLiteral("load assets for ") + selected->toString());
    auto loadTask = loadResources(*selected, emit);
    const bool loaded = co_await std::move(loadTask);
    if (!loaded) {
        co_return;
    }
    // A fallback preset starts from its own defaults, not from another preset's play state.
    const RecoverSnapshot snapshot
        = idOf(*selected) == stored.presetId ? stored : snapshotWithDefaults(*selected);
    m_skinBloc.add(SkinApplyByProductionCode(selected->data().skinAliasProductionCode()));
    m_situationRepository.apply(selected->data().situationMapping());
    emit(SelectionManagerSelectedState(selected->universe(), *selected, snapshot));
    trace(QStringLiteral("_handle recover completed"));
}

// Suspending unloads the resources and remembers universe and preset in the suspended state;
// resuming selects and loads them again. Either direction does nothing unless the manager is in
// the matching state, so a second suspend or resume in a row has no effect once the first has
// finished.
QCoro::Task<void> SelectionManagerBloc::onSuspend(const SelectionManagerSuspendEvent& event, Emit& emit)
{
    entered(
        QStringLiteral("Suspended: ") + (event.suspend ? QStringLiteral("true") : QStringLiteral("false")));
    if (event.suspend) {
        const auto* selected = std::get_if<SelectionManagerSelectedState>(&state());
        if (selected == nullptr) {
            co_return;
        }
        // Copied because `selected` points into the current state, which may be replaced while the
        // unload is awaited.
        const Universe universe = selected->universe;
        const Preset preset = selected->preset;
        trace(QStringLiteral("trigger unload all resources"));
        auto unloadTask = unloadResources(preset, emit);
        co_await std::move(unloadTask);
        emit(SelectionManagerSuspendedState(universe, preset));
        co_return;
    }
    const auto* suspended = std::get_if<SelectionManagerSuspendedState>(&state());
    if (suspended == nullptr) {
        co_return;
    }
    const QString suspendedPresetId = idOf(suspended->preset);
    const QString suspendedUniverseId = idOf(suspended->universe);
    trace(QStringLiteral("trigger reselect universe presets "));
    auto selectionTask = untimedSelection(suspendedPresetId, suspendedUniverseId, emit);
    const std::optional<Preset> selected = co_await std::move(selectionTask);
    if (!selected.has_value()) {
        // With no preset to return to, the manager leaves the suspended state, and later resume
        // events are ignored.
        emit(SelectionManagerInitialState());
        co_return;
    }
    auto storedTask = m_recoverService.snapshot();
    RecoverSnapshot snapshot = co_await emit.guard(std::move(storedTask));
    // The selection fell back to another preset, to which the stored situation and location do not
    // belong.
    if (idOf(*selected) != suspendedPresetId) {
        snapshot = snapshotWithDefaults(*selected);
    }
    auto loadTask = loadResources(*selected, emit);
    const bool loaded = co_await std::move(loadTask);
    // No state is emitted, so the manager stays suspended and a further resume event can try
    // again.
    if (!loaded) {
        co_return;
    }
    emit(SelectionManagerSelectedState(selected->universe(), *selected, snapshot));
}

// Returns true only when the metadata reached its loaded state. The wait has no time limit, so it
// depends on the asset holder ending each load in either the loaded or the error state.
QCoro::Task<bool> SelectionManagerBloc::loadResources(Preset preset, Emit& emit)
{
    trace(QStringLiteral("load resources for: ") + preset.toString() + QStringLiteral("..."));
    m_assetMetadataBloc.add(AssetMetadataLoadEvent(preset));
    // A failed load ends in the error state; waiting only for the loaded one would never end.
    const auto finished = [](const AssetMetadataStates& state) {
        return std::holds_alternative<AssetMetadataLoadedState>(state)
            || std::holds_alternative<AssetMetadataErrorState>(state);
    };
    auto waitTask = waitForState(m_assetMetadataBloc, finished, std::nullopt, &m_scheduler);
    const std::optional<AssetMetadataStates> reached = co_await emit.guard(std::move(waitTask));
    // An empty result and the error state both count as failure. The optional is tested first
    // because it must not be dereferenced when empty.
    if (!reached.has_value() || !std::holds_alternative<AssetMetadataLoadedState>(*reached)) {
        error(QStringLiteral("load resources failed for: ") + preset.toString());
        co_return false;
    }
    trace(QStringLiteral("loaded resources for: ") + preset.toString());
    co_return true;
}

QCoro::Task<void> SelectionManagerBloc::unloadResources(Preset preset, Emit& emit)
{
    // With nothing loaded the holder is already in its initial state. It would not publish that
    // state again, and the wait below, which has no limit, might never end.
    if (std::holds_alternative<AssetMetadataInitialState>(m_assetMetadataBloc.state())) {
        co_return;
    }
    m_assetMetadataBloc.add(AssetMetadataUnLoadEvent(preset));
    const auto unloaded = [](const AssetMetadataStates& state) {
        return std::holds_alternative<AssetMetadataInitialState>(state);
    };
    auto waitTask = waitForState(m_assetMetadataBloc, unloaded, std::nullopt, &m_scheduler);
    co_await emit.guard(std::move(waitTask));
    trace(QStringLiteral("unloaded resources"));
}

} // namespace sonorell
