#pragma once

#include "common/blocs/preset/preset_event.h"
#include "common/blocs/selection_manager/selection_manager_event.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "common/entities/local.h"
#include "common/entities/sound.h"
#include "common/models/alias/local_alias.h"
#include "common/models/alias/sound_alias.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_event.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_state.h"
#include "utils/bloc/bloc.h"
#include "utils/time/timeout_scheduler.h"

#include <chrono>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace sonorell {

class IAliasRepository;
class IEditModeDialogs;
class ISceneRepository;
class PresetBloc;

// Edits the slots of the preset the soundboard plays: keeps the stored and the edited version,
// asks how to save, hands the save to the preset holder and the new selection to the selection
// manager.
class EditModeBloc : public Bloc<EditModeEvents, EditModeState, StatePublishing::distinct> {
public:
    static constexpr const char* kTypeName = "EditModeBloc";
    using SelectionManager = Bloc<SelectionManagerEvents, SelectionManagerStates>;
    // How long a save waits for the preset holder to select the saved preset.
    static constexpr std::chrono::milliseconds kSaveTimeout { 10'000 };
    static constexpr const char* kSaveFailedText = "The preset could not be saved.";

    // Refreshes the alias catalogues without waiting and follows the selection manager from its
    // current state on. The selection manager, preset holder and dialogs must outlive this holder.
    EditModeBloc(std::shared_ptr<IAliasRepository> aliasRepository, SelectionManager& selectionManager,
        PresetBloc& presetBloc, IEditModeDialogs& dialogs, std::shared_ptr<ISceneRepository> sceneRepository,
        ITimeoutScheduler& scheduler = defaultTimeoutScheduler(), QObject* parent = nullptr);

    // The installed location and sound aliases, sorted by name; slot events index into these.
    std::vector<LocalAlias> localsCatalog() const;
    std::vector<SoundAlias> soundsCatalog() const;

    // The edited preset's entry on that button with its catalogue alias, without playbacks; null
    // without an edited preset, an entry on the button or its alias in the catalogue.
    std::shared_ptr<Local> getLocalAtPositionIndex(int buttonIndex) const;
    std::shared_ptr<Sound> getSoundAtPositionIndex(int buttonIndex) const;

    // Stops following the selection manager, then closes.
    void close();

private:
    // Runs `work` and turns its failure into the state's error message.
    QCoro::Task<void> caught(Emit& emit, QCoro::Task<void> work);

    QCoro::Task<void> onPresetSelected(const EditModePresetSelected& event, Emit& emit);
    QCoro::Task<void> onSet(const EditModeSet& event, Emit& emit);
    QCoro::Task<void> onSavePressed(const EditModeSavePressed& event, Emit& emit);
    QCoro::Task<void> onNewPresetAdded(const EditModeNewPresetAdded& event, Emit& emit);
    QCoro::Task<void> onNewPresetSaved(const EditModeNewPresetSaved& event, Emit& emit);
    QCoro::Task<void> onSlotSelected(const EditModeSlotSelected& event, Emit& emit);
    QCoro::Task<void> onSlotRemoved(const EditModeSlotRemoved& event, Emit& emit);
    QCoro::Task<void> onSoundPanelRenamed(const EditModeSoundPanelRenamed& event, Emit& emit);
    QCoro::Task<void> onSkinSelected(const EditModeSkinSelected& event, Emit& emit);

    QCoro::Task<void> saveOverStored(Emit& emit);
    // Adds the save event to the preset holder and waits for the selection of the saved preset
    // under `name`; none when it did not come in time.
    QCoro::Task<std::optional<Preset>> save(PresetEvents saveEvent, QString name, Emit& emit);
    // The edited preset with `changes` and the scene repository's current scene list.
    void emitEdited(Emit& emit, const Preset& edited, Preset::Changes changes);
    void followSelection(const SelectionManagerStates& state);

    std::shared_ptr<IAliasRepository> m_aliasRepository;
    SelectionManager& m_selectionManager;
    PresetBloc& m_presetBloc;
    IEditModeDialogs& m_dialogs;
    std::shared_ptr<ISceneRepository> m_sceneRepository;
    ITimeoutScheduler& m_scheduler;
    Subscription m_selectionSubscription;
};

} // namespace sonorell
