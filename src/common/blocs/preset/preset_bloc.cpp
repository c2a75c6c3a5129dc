/*
 * Keeps the preset list of the chosen universe and the selected preset, and carries out the edits
 * on them. Universe changes and list publications are turned into events, so they pass through
 * handlers just as the screens' requests do. An editing handler copies what it needs from the
 * current state, awaits the repository or service, then emits a selection built on the
 * repository's newest list. The scene repository holds one loaded set of scenes at a time, so
 * helpers load a preset before reading its scenes and load again when done.
 */
#include "common/blocs/preset/preset_bloc.h"

#include "common/blocs/universe/universe_bloc.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handling_util.h"
#include "common/repositories/preset/i_preset_metadata_repository.h"
#include "common/repositories/scene/i_scene_repository.h"
#include "common/services/preset/preset_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <algorithm>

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

void trace(const QString& text)
{
    Logger().trace(LogModule::preset, text);
}

QString scenesText(const std::vector<SceneConfigRef>& scenes)
{
    QStringList texts;
    for (const SceneConfigRef& scene : scenes) {
        // A scene reference may be null, so it is tested before it is printed.
        texts << (scene ? scene->toString() : QStringLiteral("null"));
    }
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The failure of a guarded handler, with the event's fields as data. Called in a catch block.
SRWrappedException wrapFailure(const OrderedTextMap& fields)
{
    // std::current_exception() gives a null pointer outside a catch block, and the original error
    // would then be missing from the wrapper.
    return SRWrappedException(std::current_exception(), Util::currentStackText(), QString(),
        QVariant(SRExceptionHandlingUtil::formatMapAsText(fields)));
}

} // namespace

PresetBloc::PresetBloc(std::shared_ptr<IPresetMetadataRepository> presetRepository,
    std::shared_ptr<PresetService> presetService, std::shared_ptr<ISceneRepository> sceneRepository,
    const UniverseBloc& universeBloc, QObject* parent)
    : Bloc(kTypeName, PresetInitialState(), parent)
    , m_presetRepository(std::move(presetRepository))
    , m_presetService(std::move(presetService))
    , m_sceneRepository(std::move(sceneRepository))
    , m_universeBloc(universeBloc)
{
    // One handler for each event type, registered before the subscriptions below can add events.
    on<PresetInitLoadEvent>(&PresetBloc::onInitLoad);
    on<PresetUniverseSelectEvent>(&PresetBloc::onUniverseSelect);
    on<PresetSelectEvent>(&PresetBloc::onSelect);
    on<PresetDeletedEvent>(&PresetBloc::onDeleted);
    on<PresetRenamedEvent>(&PresetBloc::onRenamed);
    on<PresetCreatedEvent>(&PresetBloc::onCreated);
    on<PresetCreatedEmptyEvent>(&PresetBloc::onCreatedEmpty);
    on<PresetOverwriteWithEmptyEvent>(&PresetBloc::onOverwriteWithEmpty);
    on<PresetOverwriteEvent>(&PresetBloc::onOverwrite);
    on<PresetCopySelectedEvent>(&PresetBloc::onCopySelected);
    on<PresetOverrideSelectedEvent>(&PresetBloc::onOverrideSelected);
    on<PresetSceneEditedEvent>(&PresetBloc::onSceneEdited);
    on<PresetSkinSelectedEvent>(&PresetBloc::onSkinSelected);
    on<PresetDefaultSkinSelectedEvent>(&PresetBloc::onDefaultSkinSelected);
    on<PresetReloadEvent>(&PresetBloc::onReload);

    m_presetSubscription
        = m_presetRepository->dataStream().listen([this](const std::shared_ptr<const PresetList>& presets) {
              // Publications that arrive before a preset is selected are dropped; onUniverseSelect
              // puts the list it loaded into the state itself. With a selection, the callback only
              // queues an event and leaves the emitting to onReload.
              if (selectedState() != nullptr) {
                  add(PresetReloadEvent(presets));
              }
          });
    // Only a selected universe leads to a load; the other universe states leave the presets as
    // they are. The callback captures this, so the subscription has to end with the holder.
    m_universeSubscription = m_universeBloc.listen([this](const UniverseStates& universeState) {
        if (const auto* selected = std::get_if<UniverseSelectedState>(&universeState)) {
            add(PresetUniverseSelectEvent(selected->universe));
        }
    });
}

// The id is taken by value so that the coroutine owns it while suspended, even if the caller's
// string is gone by then.
QCoro::Task<std::optional<Preset>> PresetBloc::find(QString presetId)
{
    std::optional<Preset> found = co_await m_presetRepository->find(std::move(presetId));
    co_return found;
}

// The subscriptions are cancelled first, so neither callback can add an event to a holder that is
// already closed.
void PresetBloc::close()
{
    m_presetSubscription.cancel();
    m_universeSubscription.cancel();
    Bloc::close();
}

// Null in every state but the selected one. The pointer refers into the current state, so callers
// copy what they need before an emit or a suspension can replace it.
const PresetSelectedState* PresetBloc::selectedState() const
{
    return std::get_if<PresetSelectedState>(&state());
}

// Read again after the awaits, since the universe may have changed meanwhile; the fallback is the
// one the handler copied at its start.
Universe PresetBloc::currentUniverse(const Universe& fallback) const
{
    const PresetLoadedState* loaded = loadedStateOf(state());
    return loaded != nullptr ? loaded->universe : fallback;
}

// Asks the universe holder directly, not this holder's state, so the answer is empty whenever no
// universe is selected there.
std::optional<Universe> PresetBloc::selectedUniverse() const
{
    if (const auto* selected = std::get_if<UniverseSelectedState>(&m_universeBloc.state())) {
        return selected->universe;
    }
    return std::nullopt;
}

// Looks in the repository's current list, so call it after the edit has finished. An unknown id
// falls back to the first preset, and only an empty list gives no result. For example, with A, B
// and C, deleting the selected B selects A, while deleting B with C selected keeps C.
std::optional<Preset> PresetBloc::selectById(const QString& id) const
{
    const std::shared_ptr<const PresetList> presets = m_presetRepository->presets();
    const auto found = std::find_if(
        presets->begin(), presets->end(), [&](const Preset& kept) { return idOf(kept) == id; });
    if (found != presets->end()) {
        return *found;
    }
    return presets->empty() ? std::nullopt : std::make_optional(presets->front());
}

// Two universes take part: the event's supplies the tag for the data, a null string if it has
// none, and the selected one is what the preset is built with.
Preset PresetBloc::emptyPreset(const Universe& eventUniverse, const Universe& selected) const
{
    return Preset(PresetData::empty(eventUniverse.tag().value_or(QString())), selected);
}

// Common end of most editing handlers. It fetches the list anew, so the edit must be complete
// before the call. With `changed` set, listeners see PresetChangedState first and the new
// selection second.
void PresetBloc::emitSelected(const Emit& emit, const Universe& universe, std::optional<Preset> selection,
    bool changed, const QString& handler)
{
    const std::shared_ptr<const PresetList> presets = m_presetRepository->presets();
    if (!selection) {
        // Only a deletion can empty the list; the screens keep the last preset.
        emit(PresetLoadedState(universe, presets));
        trace(handler + QStringLiteral(" no preset left to select"));
        // Returning here also protects the code below, which dereferences the selection.
        return;
    }
    trace(handler + QStringLiteral(" done, displayName ") + nameOf(*selection)
        + QStringLiteral(", selected id ") + idOf(*selection));
    if (changed) {
        emit(PresetChangedState());
    }
    emit(PresetSelectedState(universe, presets, std::move(*selection)));
}

// Creates a preset from the source together with its scenes. The scenes must be copied out between
// the load and the creation, because they come from whatever the scene repository has loaded at
// that moment. The parameters are values, so they stay alive across the suspensions.
QCoro::Task<Preset> PresetBloc::copyWithScenes(Preset source, QString newName, const Emit& emit)
{
    co_await emit.guard(m_sceneRepository->load(source));
    const Preset withScenes = source.copyWith({ .scenes = *m_sceneRepository->scenes() });
    Preset created = co_await emit.guard(m_presetService->tryCreatePreset(withScenes, newName));
    // Loads the source again after the creation, so the scene repository ends on the source's
    // scenes. A failed creation leaves before this step.
    co_await emit.guard(m_sceneRepository->load(source));
    co_return created;
}

// Writes the source's data and scenes over the target under the new name. The source's scenes are
// loaded for the copy, and the selected preset's scenes are loaded at the end, as it may be a
// different preset. onOverwrite passes the selected preset as the source too, while
// onOverrideSelected passes an edited one.
QCoro::Task<void> PresetBloc::overwriteWithScenes(
    Preset selected, Preset target, Preset source, QString newName, const Emit& emit)
{
    co_await emit.guard(m_sceneRepository->load(source));
    const Preset withScenes
        = source.copyWith({ .newPresetName = newName, .scenes = *m_sceneRepository->scenes() });
    co_await emit.guard(m_presetService->overwrite(target, withScenes));
    co_await emit.guard(m_sceneRepository->load(selected));
}

// The edit is given a copy with both the new name and the preset's own scenes, which is why the
// scenes are loaded beforehand. The same preset is loaded once more after the edit.
QCoro::Task<void> PresetBloc::rename(Preset preset, QString newName, const Emit& emit)
{
    co_await emit.guard(m_sceneRepository->load(preset));
    const Preset renamed
        = preset.copyWith({ .newPresetName = newName, .scenes = *m_sceneRepository->scenes() });
    co_await emit.guard(m_presetRepository->editPreset(renamed));
    co_await emit.guard(m_sceneRepository->load(preset));
}

// Leaves the state alone; the list is loaded in onUniverseSelect, once a universe is known. The
// co_return is what makes this body a coroutine.
QCoro::Task<void> PresetBloc::onInitLoad(const PresetInitLoadEvent& /*event*/, Emit& /*emit*/)
{
    co_return;
}

// Clears the repository's earlier errors before the load, so errors of this load are not wiped.
// The loaded state is emitted first and the first preset selected after it; an empty list stops at
// the loaded state, since front() needs an element.
QCoro::Task<void> PresetBloc::onUniverseSelect(const PresetUniverseSelectEvent& event, Emit& emit)
{
    m_presetRepository->resetErrors();
    const std::shared_ptr<const PresetList> presets
        = co_await emit.guard(m_presetRepository->loadPresets(event.universe));
    emit(PresetLoadedState(event.universe, presets));
    if (!presets->empty()) {
        emit(PresetSelectedState(event.universe, presets, presets->front()));
    }
}

QCoro::Task<void> PresetBloc::onSelect(const PresetSelectEvent& event, Emit& emit)
{
    // A loaded list is enough here; unlike the edits, choosing a preset does not need an earlier
    // selection.
    const PresetLoadedState* loaded = loadedStateOf(state());
    if (loaded == nullptr) {
        trace(QStringLiteral("_handlePresetSelect ignored! Wrong state."));
        co_return;
    }
    try {
        // Both are copied because the next emit replaces the state that `loaded` points into.
        const Universe universe = loaded->universe;
        const std::shared_ptr<const PresetList> presets = loaded->presets;
        emit(PresetChangedState());
        emit(PresetSelectedState(universe, presets, event.preset));
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("PresetId"), idOf(event.preset) },
            { QStringLiteral("PresetName"), nameOf(event.preset) } });
    }
}

QCoro::Task<void> PresetBloc::onDeleted(const PresetDeletedEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    if (current == nullptr) {
        co_return;
    }
    const Universe universe = current->universe;
    // The id of the selected preset, which need not be the deleted one. If it survives the
    // deletion it stays selected, otherwise selectById takes the first preset.
    const QString previousId = idOf(current->preset);
    try {
        co_await emit.guard(m_presetRepository->deletePreset(event.presetId));
        emitSelected(emit, currentUniverse(universe), selectById(previousId), false,
            QStringLiteral("_handlePresetDeleted"));
    } catch (const BlocClosedException&) {
        // Passed on unwrapped so that callers can still recognise a closed holder by the
        // exception's type; the same holds in the handlers below.
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("PresetId"), event.presetId } });
    }
}

// Works on the selected preset. The event's id and universe serve only as data for a failure.
QCoro::Task<void> PresetBloc::onRenamed(const PresetRenamedEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    if (current == nullptr) {
        trace(QStringLiteral("_handlePresetRenamed wrong state"));
        co_return;
    }
    const Universe universe = current->universe;
    const Preset selected = current->preset;
    try {
        co_await rename(selected, event.newName, emit);
        const std::shared_ptr<const PresetList> presets = m_presetRepository->presets();
        const auto found = std::find_if(presets->begin(), presets->end(),
            [&](const Preset& kept) { return idOf(kept) == idOf(selected); });
        // If the list no longer has the preset, the copy taken before the rename stays selected,
        // where selectById would move to the first one.
        emitSelected(emit, currentUniverse(universe), found != presets->end() ? *found : selected, false,
            QStringLiteral("_handlePresetRenamed"));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("PresetId"), event.presetId },
            { QStringLiteral("Universe"), event.universe.toString() },
            { QStringLiteral("New Name"), event.newName } });
    }
}

QCoro::Task<void> PresetBloc::onCreated(const PresetCreatedEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    if (current == nullptr) {
        trace(QStringLiteral("_handlePresetCreated ignored! Wrong state."));
        co_return;
    }
    const Universe universe = current->universe;
    const Preset selected = current->preset;
    try {
        const Preset created = co_await copyWithScenes(selected, event.newName, emit);
        // The created preset is looked up by id, so the selection is the list's own entry. Passing
        // true announces the change before it.
        emitSelected(emit, currentUniverse(universe), selectById(idOf(created)), true,
            QStringLiteral("_handlePresetCreated"));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("New name"), event.newName },
            { QStringLiteral("Universe"), event.universe.toString() } });
    }
}

QCoro::Task<void> PresetBloc::onCreatedEmpty(const PresetCreatedEmptyEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    // The local variable hides the method of the same name, so the call needs this->.
    const std::optional<Universe> selectedUniverse = this->selectedUniverse();
    if (current == nullptr || !selectedUniverse) {
        trace(QStringLiteral("_handlePresetEmptyCreated ignored! Wrong state."));
        co_return;
    }
    const Universe universe = current->universe;
    try {
        const Preset newPreset = emptyPreset(event.universe, *selectedUniverse);
        const Preset created
            = co_await emit.guard(m_presetService->tryCreatePreset(newPreset, event.newName));
        // Reported only after the creation succeeded, with the created preset's name and not the
        // requested one, as the two may differ.
        UsageTracker::instance().report(UsageEvent::PresetCreateEmpty, UsageTrackerData(nameOf(created)));
        // Selects the preset the service returned without looking it up in the list, and without a
        // PresetChangedState before it.
        emitSelected(
            emit, currentUniverse(universe), created, false, QStringLiteral("_handlePresetEmptyCreated"));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("Universe"), event.universe.toString() },
            { QStringLiteral("New name"), event.newName } });
    }
}

// Needs a selected preset and a selected universe, though the target comes from the event. An
// empty preset has no scenes to fetch, so the scene repository is not involved.
QCoro::Task<void> PresetBloc::onOverwriteWithEmpty(const PresetOverwriteWithEmptyEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    const std::optional<Universe> selectedUniverse = this->selectedUniverse();
    if (current == nullptr || !selectedUniverse) {
        trace(QStringLiteral("_handleOverwriteWithEmptyCreated ignored! Wrong state."));
        co_return;
    }
    const Universe universe = current->universe;
    try {
        // overwrite takes no separate name, so the new one is set on the source, whereas
        // tryCreatePreset receives it as an argument.
        const Preset source
            = emptyPreset(event.universe, *selectedUniverse).copyWith({ .newPresetName = event.newName });
        co_await emit.guard(m_presetService->overwrite(event.presetToOverwrite, source));
        emitSelected(emit, currentUniverse(universe), selectById(idOf(event.presetToOverwrite)), false,
            QStringLiteral("_handleOverwriteWithEmptyCreated"));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("Universe"), event.universe.toString() },
            { QStringLiteral("New name"), event.newName },
            { QStringLiteral("Preset"), event.presetToOverwrite.toString() } });
    }
}

QCoro::Task<void> PresetBloc::onOverwrite(const PresetOverwriteEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    if (current == nullptr) {
        trace(QStringLiteral("_handlePresetOverwrite ignored! Wrong state."));
        co_return;
    }
    const Universe universe = current->universe;
    const Preset selected = current->preset;
    try {
        // The selected preset is passed twice: as the source of the content and as the one whose
        // scenes are loaded at the end.
        co_await overwriteWithScenes(selected, event.presetToOverwrite, selected, event.newName, emit);
        const QString targetId = idOf(event.presetToOverwrite);
        const std::shared_ptr<const PresetList> presets = m_presetRepository->presets();
        const auto found = std::find_if(
            presets->begin(), presets->end(), [&](const Preset& kept) { return idOf(kept) == targetId; });
        if (found == presets->end()) {
            // A missing target is an error here instead of a fallback to the first preset. It is
            // thrown inside the try block, so it reaches the caller wrapped with the event's
            // fields.
            throw SRException(QStringLiteral("Overwritten preset not found: ") + targetId);
        }
        emitSelected(emit, currentUniverse(universe), *found, true, QStringLiteral("_handlePresetOverwrite"));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("New name"), event.newName },
            { QStringLiteral("Universe"), event.universe.toString() } });
    }
}

QCoro::Task<void> PresetBloc::onCopySelected(const PresetCopySelectedEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    if (current == nullptr) {
        trace(QStringLiteral("_handlePresetCopySelected new displayName") + event.newName
            + QStringLiteral(", wrong state ignored!"));
        co_return;
    }
    const Universe universe = current->universe;
    try {
        // The source is the event's preset, which may differ from the selected one; the selection
        // is only required to exist and to supply the universe.
        const Preset created = co_await copyWithScenes(event.preset, event.newName, emit);
        emitSelected(emit, currentUniverse(universe), selectById(idOf(created)), true,
            QStringLiteral("_handlePresetCopySelected"));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("New name"), event.newName },
            { QStringLiteral("Preset"), event.preset.toString() } });
    }
}

QCoro::Task<void> PresetBloc::onOverrideSelected(const PresetOverrideSelectedEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    if (current == nullptr) {
        trace(QStringLiteral("_handlePresetOverrideSelected new displayName") + event.newName
            + QStringLiteral(", wrong state ignored!"));
        co_return;
    }
    const Universe universe = current->universe;
    const Preset selected = current->preset;
    try {
        // The edited preset supplies the content, and the selected preset's scenes are loaded
        // afterwards. The overwritten target then becomes the selection.
        co_await overwriteWithScenes(
            selected, event.presetToOverwrite, event.editedPreset, event.newName, emit);
        emitSelected(emit, currentUniverse(universe), selectById(idOf(event.presetToOverwrite)), true,
            QStringLiteral("_handlePresetOverrideSelected"));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("New name"), event.newName },
            { QStringLiteral("Preset edited"), event.editedPreset.toString() },
            { QStringLiteral("Preset to overwrite"), event.presetToOverwrite.toString() } });
    }
}

QCoro::Task<void> PresetBloc::onSceneEdited(const PresetSceneEditedEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    if (current == nullptr) {
        co_return;
    }
    const Universe universe = current->universe;
    const Preset selected = current->preset;
    try {
        const std::optional<PresetData> stored
            = co_await emit.guard(m_presetRepository->getPresetData(idOf(selected)));
        // Data found in the repository takes precedence; the event's scenes are used only when
        // nothing is stored for the preset.
        const Preset kept
            = stored ? selected.copyWith({ .data = *stored }) : selected.copyWith({ .scenes = event.scenes });
        co_await emit.guard(m_presetRepository->editPresetScene(kept));
        // Emits the very preset that was saved, together with the list as it stands after the
        // save.
        emit(PresetSelectedState(currentUniverse(universe), m_presetRepository->presets(), kept));
    } catch (const BlocClosedException&) {
        throw;
    } catch (...) {
        throw wrapFailure({ { QStringLiteral("Scenes"), scenesText(event.scenes) } });
    }
}

QCoro::Task<void> PresetBloc::onSkinSelected(const PresetSkinSelectedEvent& event, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    // Factory presets are left unchanged, and the null check must come first because the second
    // test dereferences the pointer.
    if (current == nullptr || current->preset.isFactory()) {
        co_return;
    }
    const Universe universe = current->universe;
    const Preset selected = current->preset;
    const std::optional<QString> code
        = SRAliasTagGetter(event.skin.tagItemList())
              .getValueAsString(SRAliasTag::aliasProductionCode, std::nullopt, false);
    const std::optional<PresetData> stored
        = co_await emit.guard(m_presetRepository->getPresetData(idOf(selected)));
    if (!stored) {
        co_return;
    }
    // Starts from the data just read from the repository, not from the selection's copy, so only
    // the skin code differs from what is stored. With no stored data the handler has already
    // returned.
    const Preset edited
        = selected.copyWith({ .data = stored->copyWith({ .skinAliasProductionCode = code }) });
    co_await emit.guard(m_presetRepository->editPreset(edited));
    emit(PresetSelectedState(currentUniverse(universe), m_presetRepository->presets(), edited));
}

// Follows the same steps as onSkinSelected but emits nothing itself.
QCoro::Task<void> PresetBloc::onDefaultSkinSelected(
    const PresetDefaultSkinSelectedEvent& /*event*/, Emit& emit)
{
    const PresetSelectedState* current = selectedState();
    if (current == nullptr || current->preset.isFactory()) {
        co_return;
    }
    const Preset selected = current->preset;
    const std::optional<PresetData> stored
        = co_await emit.guard(m_presetRepository->getPresetData(idOf(selected)));
    if (!stored) {
        co_return;
    }
    // The repository's publication brings the new list as a reload.
    const Preset edited
        = selected.copyWith({ .data = stored->copyWith({ .skinAliasProductionCode = QString() }) });
    co_await emit.guard(m_presetRepository->editPreset(edited));
}

QCoro::Task<void> PresetBloc::onReload(const PresetReloadEvent& event, Emit& emit)
{
    // Checked again although the subscription tested it, because the state may have changed while
    // the event was queued. The copy is built from the current state and takes over the published
    // list.
    if (const PresetSelectedState* current = selectedState()) {
        emit(current->copyWith(event.presets));
    }
    co_return;
}

} // namespace sonorell
