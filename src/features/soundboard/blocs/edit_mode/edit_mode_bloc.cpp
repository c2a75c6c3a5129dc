/*
 * Holds a preset in two versions, oldPreset as selected and newPreset with the edits, and changes
 * them on events. A selection fills both; slot, panel name and skin events put a changed copy into
 * newPreset; leaving edit mode with unsaved edits asks first and may drop them. A save goes to the
 * preset holder as an event, waits for the matching selection to come back, then hands the saved
 * preset to the selection manager, whose next selected state refills both versions. A failing
 * handler ends in the state's errorMsg.
 */
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/exception_handling/base_exception.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/scene/i_scene_repository.h"
#include "common/utils/task_utils.h"
#include "features/soundboard/blocs/edit_mode/i_edit_mode_dialogs.h"
#include "utils/bloc/state_wait.h"
#include "utils/logger/logger.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace sonorell {

namespace {

// The repository reads its own copies of the scenes and presets compare scenes by identity: keep
// the preset's own list while it holds the same scenes, so an edit that is undone leaves the
// preset clean instead of asking to save unchanged scenes.
SceneList scenesToKeep(const SceneList& current, const SceneList& stored)
{
    // The four-iterator form compares lengths too, so an added or removed scene is a difference.
    // Order counts as well: the same scenes in another order give the stored list.
    const bool same = std::equal(current.begin(), current.end(), stored.begin(), stored.end(),
        [](const SceneConfigRef& a, const SceneConfigRef& b) {
            // The pointer comparison spares the JSON work for shared scenes and makes two null
            // entries equal; a null against a scene is a difference.
            return a == b || (a && b && a->toJson() == b->toJson());
        });
    return same ? current : stored;
}

// Sorts its own copy, so the repository's list keeps its order. The sort is stable: aliases with
// equal names stay in repository order, which keeps catalogue indices repeatable while that list
// is unchanged. Capitals come before small letters, so "Zoo" precedes "alley".
template <typename Typed> std::vector<Typed> sortedByName(std::vector<Typed> aliases)
{
    // QString's ordering compares UTF-16 code units.
    std::stable_sort(aliases.begin(), aliases.end(),
        [](const Typed& a, const Typed& b) { return a.aliasModel().name() < b.aliasModel().name(); });
    return aliases;
}

// Returns a reference into the vector, so the caller must keep the catalogue alive while using it.
// With 3 entries, 0 to 2 are accepted, while -1 and 3 throw; in a handler the exception reaches
// caught().
template <typename Typed> const Typed& catalogueEntry(const std::vector<Typed>& catalogue, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= catalogue.size()) {
        throw std::out_of_range(QStringLiteral("Catalogue index %1 is outside the catalogue of %2 entries")
                                    .arg(index)
                                    .arg(catalogue.size())
                                    .toStdString());
    }
    return catalogue[static_cast<std::size_t>(index)];
}

// The alias of the catalogue that the entry names.
template <typename Typed>
const Typed* aliasOf(const std::vector<Typed>& catalogue, const QString& aliasProductionCode)
{
    const auto found = std::find_if(catalogue.begin(), catalogue.end(),
        [&](const Typed& alias) { return alias.aliasModel().aliasProductionCode() == aliasProductionCode; });
    return found == catalogue.end() ? nullptr : &*found;
}

template <typename Config> const Config* entryOn(const std::vector<Config>& entries, int buttonIndex)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
        [&](const Config& entry) { return entry.buttonIndex() == buttonIndex; });
    return found == entries.end() ? nullptr : &*found;
}

// The entry on the button with its catalogue alias; null when either is missing.
template <typename Entity, typename Config, typename Typed>
std::shared_ptr<Entity> entityOn(
    const std::vector<Config>& entries, int buttonIndex, const std::vector<Typed>& catalogue)
{
    // Both pointers refer into the caller's vectors and are not kept beyond this call, which lets
    // callers pass a temporary catalogue.
    const Config* entry = entryOn(entries, buttonIndex);
    const Typed* alias = entry == nullptr ? nullptr : aliasOf(catalogue, entry->aliasProductionCode());
    return alias == nullptr ? nullptr : Entity::create(*entry, *alias);
}

// Drops every entry on the button, not just the first, so appending a new one afterwards leaves
// exactly one there. The order of the others is kept.
template <typename Config>
std::vector<Config> withoutButton(const std::vector<Config>& entries, int buttonIndex)
{
    std::vector<Config> kept;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept),
        [&](const Config& entry) { return entry.buttonIndex() != buttonIndex; });
    return kept;
}

// Takes the shared pointer by value: the coroutine runs detached, and its own copy keeps the
// repository alive until both reads are done, even if the holder goes first.
QCoro::Task<void> refreshAliases(std::shared_ptr<IAliasRepository> aliasRepository)
{
    co_await aliasRepository->getAllLocalAliases();
    co_await aliasRepository->getAllSoundAliases();
}

} // namespace

EditModeBloc::EditModeBloc(std::shared_ptr<IAliasRepository> aliasRepository,
    SelectionManager& selectionManager, PresetBloc& presetBloc, IEditModeDialogs& dialogs,
    std::shared_ptr<ISceneRepository> sceneRepository, ITimeoutScheduler& scheduler, QObject* parent)
    : Bloc(kTypeName, EditModeState(), parent)
    , m_aliasRepository(std::move(aliasRepository))
    , m_selectionManager(selectionManager)
    , m_presetBloc(presetBloc)
    , m_dialogs(dialogs)
    , m_sceneRepository(std::move(sceneRepository))
    , m_scheduler(scheduler)
{
    // Every handler registered here is wrapped in caught(), so the handlers can throw freely. A
    // new event needs the same wrapping to have its failure shown in the state.
    on<EditModePresetSelected>([this](const EditModePresetSelected& event, Emit& emit) {
        return caught(emit, onPresetSelected(event, emit));
    });
    on<EditModeSet>(
        [this](const EditModeSet& event, Emit& emit) { return caught(emit, onSet(event, emit)); });
    on<EditModeSavePressed>([this](const EditModeSavePressed& event, Emit& emit) {
        return caught(emit, onSavePressed(event, emit));
    });
    on<EditModeNewPresetAdded>([this](const EditModeNewPresetAdded& event, Emit& emit) {
        return caught(emit, onNewPresetAdded(event, emit));
    });
    on<EditModeNewPresetSaved>([this](const EditModeNewPresetSaved& event, Emit& emit) {
        return caught(emit, onNewPresetSaved(event, emit));
    });
    on<EditModeSlotSelected>([this](const EditModeSlotSelected& event, Emit& emit) {
        return caught(emit, onSlotSelected(event, emit));
    });
    on<EditModeSlotRemoved>([this](const EditModeSlotRemoved& event, Emit& emit) {
        return caught(emit, onSlotRemoved(event, emit));
    });
    on<EditModeSoundPanelRenamed>([this](const EditModeSoundPanelRenamed& event, Emit& emit) {
        return caught(emit, onSoundPanelRenamed(event, emit));
    });
    on<EditModeSkinSelected>([this](const EditModeSkinSelected& event, Emit& emit) {
        return caught(emit, onSkinSelected(event, emit));
    });

    startDetached(refreshAliases(m_aliasRepository));
    // Handles the selection that already exists before listening for later ones. It comes after
    // the handler registrations because it may add an event at once.
    followSelection(m_selectionManager.state());
    m_selectionSubscription
        = m_selectionManager.listen([this](const SelectionManagerStates& state) { followSelection(state); });
}

// Reads and sorts anew on each call. An index taken from one result fits a later one only while
// the repository's aliases stay the same.
std::vector<LocalAlias> EditModeBloc::localsCatalog() const
{
    return sortedByName(m_aliasRepository->localAliases());
}

std::vector<SoundAlias> EditModeBloc::soundsCatalog() const
{
    return sortedByName(m_aliasRepository->soundAliases());
}

std::shared_ptr<Local> EditModeBloc::getLocalAtPositionIndex(int buttonIndex) const
{
    if (!state().newPreset) {
        return nullptr;
    }
    return entityOn<Local>(state().newPreset->data().locals(), buttonIndex, localsCatalog());
}

std::shared_ptr<Sound> EditModeBloc::getSoundAtPositionIndex(int buttonIndex) const
{
    if (!state().newPreset) {
        return nullptr;
    }
    return entityOn<Sound>(state().newPreset->data().sounds(), buttonIndex, soundsCatalog());
}

void EditModeBloc::close()
{
    // Cancelled before closing, so that a late selection does not add an event to a closed holder.
    m_selectionSubscription.cancel();
    BlocBase::close();
}

// Reacts to selected states only; in the other states the presets held here stay as they are.
void EditModeBloc::followSelection(const SelectionManagerStates& state)
{
    if (const auto* selected = std::get_if<SelectionManagerSelectedState>(&state)) {
        add(EditModePresetSelected(*selected));
    }
}

// QCoro tasks start at once, so `work` has already run up to its first suspension when this body
// begins. An exception thrown that early is stored in the task and comes out at the co_await
// below, inside the try.
QCoro::Task<void> EditModeBloc::caught(Emit& emit, QCoro::Task<void> work)
{
    try {
        co_await work;
    } catch (const BlocClosedException&) {
        // Closing is not a failure to show to the user, so it is passed on instead of becoming an
        // error message.
        throw;
    } catch (...) {
        const QString text = errorText(std::current_exception());
        // The work may fail after its emitter was closed; emitting then is skipped and the error
        // text is dropped.
        if (!emit.isClosed()) {
            emit(state().copyWith({ .errorMsg = text }));
        }
    }
}

QCoro::Task<void> EditModeBloc::onPresetSelected(const EditModePresetSelected& event, Emit& emit)
{
    // The presets are published only after both alias reads, so slot lookups made on the new state
    // use the refreshed catalogues. If a read throws, the previous presets stay and the state gets
    // the error message.
    const Preset selected = event.state.preset;
    co_await emit.guard(m_aliasRepository->getAllLocalAliases());
    co_await emit.guard(m_aliasRepository->getAllSoundAliases());
    emit(state().copyWith({ .oldPreset = selected, .newPreset = selected }));
}

// Toggles edit mode with three outcomes: enter at once, leave at once when nothing is unsaved, or
// leave after the user agrees to quit. Without a shown screen nobody can be asked, so edit mode
// and the edits stay.
QCoro::Task<void> EditModeBloc::onSet(const EditModeSet& /*event*/, Emit& emit)
{
    if (!state().isEditMode) {
        emit(state().copyWith({ .isEditMode = true }));
        co_return;
    }
    if (!state().isDirty()) {
        emit(state().copyWith({ .isEditMode = false }));
        co_return;
    }
    if (!m_dialogs.isScreenShown()) {
        co_return;
    }
    const bool quit = co_await emit.guard(m_dialogs.showQuitDialog());
    if (quit) {
        // Built from the state after the answer, so whatever was emitted while the dialog was open
        // is kept. Copying oldPreset over newPreset is what discards the edits.
        EditModeState next = state().copyWith({ .isEditMode = false });
        next.newPreset = next.oldPreset;
        emit(std::move(next));
    }
}

QCoro::Task<void> EditModeBloc::onSavePressed(const EditModeSavePressed& /*event*/, Emit& emit)
{
    if (!m_dialogs.isScreenShown() || !state().oldPreset) {
        co_return;
    }
    const Preset stored = *state().oldPreset;
    // An empty choice matches neither branch below, so dismissing the dialog changes nothing.
    const std::optional<SaveChoice> choice = co_await emit.guard(
        m_dialogs.showSaveDialog(stored.data().defaultDisplayName(), stored.isFactory()));
    if (choice == SaveChoice::saveAs) {
        // Goes through an event, so opening the save-as dialog is handled on its own by
        // onNewPresetAdded.
        add(EditModeNewPresetAdded());
    } else if (choice == SaveChoice::save) {
        co_await saveOverStored(emit);
    }
}

QCoro::Task<void> EditModeBloc::saveOverStored(Emit& emit)
{
    if (!state().oldPreset || !state().newPreset) {
        co_return;
    }
    // Copies, because the state can be replaced while save() waits.
    const Preset stored = *state().oldPreset;
    const Preset edited = *state().newPreset;
    const QString name = stored.data().defaultDisplayName();
    const std::optional<Preset> saved
        = co_await save(PresetOverrideSelectedEvent(name, edited, stored), name, emit);
    if (!saved) {
        // Edit mode and newPreset are left alone on failure, so the user keeps the edits and can
        // try again.
        emit(state().copyWith({ .errorMsg = QString::fromUtf8(kSaveFailedText) }));
        co_return;
    }
    // The screen may have gone during the wait; the preset is then saved but not selected from
    // here.
    if (m_dialogs.isScreenShown()) {
        m_selectionManager.add(SelectionManagerSelectEvent(saved->universe(), *saved, true));
    }
    EditModeState next = state().copyWith({ .isEditMode = false });
    next.newPreset = next.oldPreset;
    emit(std::move(next));
}

QCoro::Task<void> EditModeBloc::onNewPresetAdded(const EditModeNewPresetAdded& /*event*/, Emit& /*emit*/)
{
    if (m_dialogs.isScreenShown() && state().oldPreset) {
        // The dialog gets this holder, so that its answer can come back as EditModeNewPresetSaved.
        m_dialogs.openSaveAsDialog(state().oldPreset->data().defaultDisplayName(), *this, m_presetBloc);
    }
    co_return;
}

QCoro::Task<void> EditModeBloc::onNewPresetSaved(const EditModeNewPresetSaved& event, Emit& emit)
{
    if (!state().newPreset) {
        Logger().warning(LogModule::edit, QStringLiteral("no new preset"));
        co_return;
    }
    const Preset edited = *state().newPreset;
    Logger().warning(LogModule::edit, QStringLiteral("create copy of edited preset:") + event.name);
    // With a preset to overwrite the save becomes an override, otherwise a copy under the new
    // name. The outcome is awaited by name in both cases.
    PresetEvents saveEvent = event.presetToOverwrite
        ? PresetEvents(PresetOverrideSelectedEvent(event.name, edited, *event.presetToOverwrite))
        : PresetEvents(PresetCopySelectedEvent(event.name, edited));
    const std::optional<Preset> saved = co_await save(std::move(saveEvent), event.name, emit);
    if (!saved) {
        emit(state().copyWith({ .errorMsg = QString::fromUtf8(kSaveFailedText) }));
        co_return;
    }
    if (m_dialogs.isScreenShown()) {
        m_selectionManager.add(SelectionManagerSelectEvent(saved->universe(), *saved, false));
    }
    emit(state().copyWith({ .isEditMode = false }));
}

QCoro::Task<std::optional<Preset>> EditModeBloc::save(PresetEvents saveEvent, QString name, Emit& emit)
{
    // Only a selection that follows a change caused after this point counts: the preset holder's
    // reload of the old selection carries the same name when a preset is saved over itself.
    auto changed = std::make_shared<bool>(false);
    // Two steps are needed for a match. For a save of "Inn" over itself, a selection of "Inn" is
    // ignored at first, a PresetChangedState sets the flag without matching, and the next
    // selection of "Inn" matches. The flag is shared, so copies of the predicate see the same
    // value.
    auto matches = [changed, name](const PresetStates& state) {
        if (std::holds_alternative<PresetChangedState>(state)) {
            *changed = true;
            return false;
        }
        const auto* selected = std::get_if<PresetSelectedState>(&state);
        return *changed && selected != nullptr && selected->preset.data().defaultDisplayName() == name;
    };
    // The wait is set up before the event is added; the other way round, the states caused by the
    // save could pass unseen.
    QCoro::Task<std::optional<PresetStates>> wait
        = waitForState(m_presetBloc, std::move(matches), kSaveTimeout, &m_scheduler);
    m_presetBloc.add(std::move(saveEvent));
    const std::optional<PresetStates> result = co_await emit.guard(std::move(wait));
    if (!result) {
        co_return std::nullopt;
    }
    // Cannot throw for a wrong alternative, since the predicate accepts nothing but
    // PresetSelectedState.
    const Preset saved = std::get<PresetSelectedState>(*result).preset;
    co_return saved;
}

// Edits of slots and the panel name end here, so each also picks up the repository's scenes. When
// the repository has a list, it replaces any scenes set in `changes`; otherwise `changes` goes
// through as given.
void EditModeBloc::emitEdited(Emit& emit, const Preset& edited, Preset::Changes changes)
{
    const std::shared_ptr<const SceneList> scenes = m_sceneRepository->scenes();
    if (scenes) {
        changes.scenes = scenesToKeep(edited.scenes(), *scenes);
    }
    emit(state().copyWith({ .newPreset = edited.copyWith(changes) }));
}

QCoro::Task<void> EditModeBloc::onSlotSelected(const EditModeSlotSelected& event, Emit& emit)
{
    if (event.panel == PanelType::sound) {
        // The local vector must outlive `alias`, which refers into it. The index is checked before
        // the preset, so a bad index is an error even when no preset is held.
        const std::vector<SoundAlias> catalogue = soundsCatalog();
        const SoundAlias& alias = catalogueEntry(catalogue, event.catalogueIndex);
        if (!state().newPreset) {
            co_return;
        }
        const Preset edited = *state().newPreset;
        // The new entry goes to the end, whatever place the old one had: choosing for button 2 in
        // the order 1, 2, 3 gives 1, 3, 2.
        std::vector<SoundConfig> sounds = withoutButton(edited.data().sounds(), event.buttonIndex);
        sounds.push_back(SoundConfig::fromLinkedAlias(event.buttonIndex, alias));
        emitEdited(emit, edited, { .sounds = std::move(sounds) });
        co_return;
    }
    const std::vector<LocalAlias> catalogue = localsCatalog();
    const LocalAlias& alias = catalogueEntry(catalogue, event.catalogueIndex);
    if (!state().newPreset) {
        co_return;
    }
    const Preset edited = *state().newPreset;
    std::vector<LocalConfig> locals = withoutButton(edited.data().locals(), event.buttonIndex);
    locals.push_back(LocalConfig::fromLinkedAlias(event.buttonIndex, alias));
    emitEdited(emit, edited, { .locals = std::move(locals) });
}

QCoro::Task<void> EditModeBloc::onSlotRemoved(const EditModeSlotRemoved& event, Emit& emit)
{
    if (!state().newPreset) {
        co_return;
    }
    const Preset edited = *state().newPreset;
    if (event.panel == PanelType::sound) {
        emitEdited(emit, edited, { .sounds = withoutButton(edited.data().sounds(), event.buttonIndex) });
        co_return;
    }
    std::vector<LocalConfig> locals = edited.data().locals();
    const auto removed = std::find_if(locals.begin(), locals.end(),
        [&](const LocalConfig& entry) { return entry.buttonIndex() == event.buttonIndex; });
    // A location button without an entry is no edit, so nothing is emitted.
    if (removed == locals.end()) {
        co_return;
    }
    // The position is taken before the erase, which invalidates the iterator.
    const auto position = static_cast<std::size_t>(removed - locals.begin());
    locals.erase(removed);
    Preset::Changes changes;
    // With buttons 4, 5, 6, removing 5 leaves position 1 of 2 entries, button 6; removing 6 gives
    // 2 % 2 = 0, button 4. The check for an empty list also prevents a modulo by zero.
    if (!locals.empty()) {
        // The entry that followed the removed one, or the first when the removed one was last.
        changes.defaultLocalButtonInt = locals[position % locals.size()].buttonIndex();
    }
    changes.locals = std::move(locals);
    emitEdited(emit, edited, std::move(changes));
}

QCoro::Task<void> EditModeBloc::onSoundPanelRenamed(const EditModeSoundPanelRenamed& event, Emit& emit)
{
    if (state().newPreset) {
        const Preset edited = *state().newPreset;
        emitEdited(emit, edited, { .soundPanelName = event.name });
    }
    co_return;
}

QCoro::Task<void> EditModeBloc::onSkinSelected(const EditModeSkinSelected& event, Emit& emit)
{
    if (!state().newPreset || !event.skin || event.skin->tagItemList().isEmpty()) {
        co_return;
    }
    const QString code
        = event.skin->tagItemList().getTagValue(SRAliasTag::aliasProductionCode).value_or(QString());
    const Preset edited = *state().newPreset;
    Preset::Changes changes;
    // The skin code is set through the preset's data instead of emitEdited, so the scene rule of
    // scenesToKeep is applied here again. Without a repository list no scenes are passed.
    changes.data = edited.data().copyWith(
        { .scenes = m_sceneRepository->scenes()
                ? std::optional(scenesToKeep(edited.scenes(), *m_sceneRepository->scenes()))
                : std::nullopt,
            .skinAliasProductionCode = code });
    emit(state().copyWith({ .newPreset = edited.copyWith(changes) }));
}

} // namespace sonorell
