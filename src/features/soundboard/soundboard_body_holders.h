#pragma once

#include "common/blocs/preset/preset_state.h"
#include "common/blocs/scene/scene_state.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "common/services/recover/recover_snapshot.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_state.h"
#include "common/models/app_playback_config/app_playback_config.h"
#include "common/models/target_curves/target_curves.h"
#include "features/soundboard/blocs/local_selection/local_selection_state.h"
#include "utils/bloc/state_holder.h"
#include "utils/time/clock.h"
#include "utils/time/timeout_scheduler.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

class AppScope;
class AssetMetadataRepositoriesFacade;
class AudioServiceBloc;
class CombatBloc;
class ConfigurationAsset;
class CurrentPlayingSoundListCubit;
class FavoriteCubit;
class GlobalSelectionBloc;
class IAliasRepository;
class ILocSitMusicRepository;
class ISituationRepository;
class IncludeOtherUniversesCubit;
class KesaEngine;
class LocalButtonCubit;
class LocalSelectionBloc;
class LocalsPlaybackFactory;
class MusicInfoDisplayBloc;
class MusicPlaybackService;
class MusicPlaylistService;
class PlaybackControlsBloc;
class MusicRepeatModeCubit;
class MusicSelection;
class MusicSelectionCubit;
class RecoverService;
class SRExceptionOccurredCubit;
class SituationButtonCubit;
class SituationCubit;
class SoundSelectionBloc;
class SoundPlaybackSelectionCubit;
class VolumeControlsBloc;

// What the soundboard body takes from the application: the application-wide holders,
// repositories and services. Everything here must outlive the body's holders.
struct SoundboardAppInputs {
    AudioServiceBloc& audioService;
    // Only read and listened to, so any holder of their states serves.
    const StateHolder<PresetStates>& presetBloc;
    const StateHolder<SceneStates>& sceneBloc;
    const StateHolder<SelectionManagerStates>& selectionManager;
    SRExceptionOccurredCubit& exceptionOccurred;
    RecoverService& recoverService;
    std::shared_ptr<ISituationRepository> situations;
    std::shared_ptr<IAliasRepository> aliasRepository;
    std::shared_ptr<ILocSitMusicRepository> locSitMusicRepository;
    std::shared_ptr<AssetMetadataRepositoriesFacade> assets;
    std::shared_ptr<LocalsPlaybackFactory> localsPlaybackFactory;
    std::shared_ptr<const ConfigurationAsset> configuration;
    std::shared_ptr<const IClock> clock = systemClock();
    ITimeoutScheduler& scheduler = defaultTimeoutScheduler();

    // The inputs as the application's scope offers them, with the configuration it holds now;
    // they keep what they refer to alive. Raises naming the first type the scope lacks.
    static std::shared_ptr<const SoundboardAppInputs> fromScope(const AppScope& scope);
};

// The holders of the soundboard screen that the body uses; they outlive the body.
struct SoundboardScreenInputs {
    // Only listened to.
    const StateHolder<EditModeState>& editMode;
    SoundPlaybackSelectionCubit& soundPlaybackSelection;
    CurrentPlayingSoundListCubit& currentPlayingSoundList;
    MusicInfoDisplayBloc& musicInfoDisplay;
};

// The soundboard body's state holders for one selected preset and snapshot, wired to each other
// and to the application's holders. What the screen shows of their errors leaves as signals.
// Closing (or destroying) it drops the wiring first, then closes the transport and the rest in
// reverse order of creation.
class SoundboardBodyHolders : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SoundboardBodyHolders";
    static constexpr int kDefaultMaximumMusic = 2;
    static constexpr const char* kEditModeErrorTitle = "Edit mode error";

    // Raises KesaEngineNotCreatedException when the engine was never created.
    SoundboardBodyHolders(const SelectionManagerSelectedState& selection, SoundboardAppInputs app,
        SoundboardScreenInputs screen, QObject* parent = nullptr);
    ~SoundboardBodyHolders() override;

    void close();

    LocalSelectionBloc& localSelection() const { return *m_localSelection; }
    GlobalSelectionBloc& globalSelection() const { return *m_globalSelection; }
    SituationCubit& situation() const { return *m_situation; }
    SituationButtonCubit& situationButton() const { return *m_situationButton; }
    LocalButtonCubit& localButton() const { return *m_localButton; }
    MusicRepeatModeCubit& musicRepeatMode() const { return *m_musicRepeatMode; }
    FavoriteCubit& favorite() const { return *m_favorite; }
    MusicSelectionCubit& musicSelection() const { return *m_musicSelection; }
    SoundSelectionBloc& soundSelection() const { return *m_soundSelection; }
    VolumeControlsBloc& volumeControls() const { return *m_volumeControls; }
    CombatBloc& combat() const { return *m_combat; }
    IncludeOtherUniversesCubit& includeOtherUniverses() const { return *m_includeOtherUniverses; }
    PlaybackControlsBloc& playbackControls() const { return *m_playbackControls; }
    const Preset& preset() const { return m_preset; }

    // Two location states that name other locations, or are of other kinds.
    static bool hasLocalChanged(const LocalSelectionStates& previous, const LocalSelectionStates& next);

Q_SIGNALS:
    // The text of a new playback error of the location selection.
    void localSelectionErrorShown(const QString& text);
    // The text of an error of the media controls.
    void mediaErrorShown(const QString& text);
    // The text of a new error of edit mode, for the dialog titled kEditModeErrorTitle.
    void editModeErrorShown(const QString& text);

private:
    void listenToLocations();
    void listenToSituations();
    void makePlaybackControls();
    void listenToCombat();
    void listenToSelectionManager();
    void listenToEditMode();
    void listenToMediaControls();
    void listenToTransport();
    void listenToLocationChanges();
    void listenToGlobals();
    void listenToSituationChanges();
    void listenToMusicSelection();
    void listenToMusicSettings();
    void listenToSceneMixes();
    // Takes over a selection whose content was kept from the one this body was built for.
    void carryOver(const SelectionManagerSelectedState& selection);
    // Brings a transport built while the media session plays into line with it.
    void followMediaSession(bool keepSnapshot);
    // Reports the location (by button index) and situation in force and updates the media item;
    // only while a preset is selected.
    void onSelectedPreset(std::optional<int> buttonIndex, const Situation& situation);
    void updateMvpInfo(const std::optional<QString>& name, const std::optional<QString>& code,
        const QString& situationText, const QString& situationId);
    void onMusicSelection(const MusicSelection& selection);
    void record(const QString& key, RecoverSnapshot::Value value);

    std::shared_ptr<KesaEngine> m_engine;
    SoundboardAppInputs m_app;
    SoundboardScreenInputs m_screen;
    Preset m_preset;
    RecoverSnapshot m_snapshot;
    AppPlaybackConfig m_playbackConfig;
    TargetCurves m_targetCurves;

    std::unique_ptr<LocalSelectionBloc> m_localSelection;
    std::unique_ptr<GlobalSelectionBloc> m_globalSelection;
    std::unique_ptr<SituationCubit> m_situation;
    std::unique_ptr<SituationButtonCubit> m_situationButton;
    std::unique_ptr<LocalButtonCubit> m_localButton;
    std::unique_ptr<MusicRepeatModeCubit> m_musicRepeatMode;
    std::unique_ptr<FavoriteCubit> m_favorite;
    std::unique_ptr<MusicSelectionCubit> m_musicSelection;
    std::unique_ptr<SoundSelectionBloc> m_soundSelection;
    std::unique_ptr<VolumeControlsBloc> m_volumeControls;
    std::unique_ptr<CombatBloc> m_combat;
    std::unique_ptr<IncludeOtherUniversesCubit> m_includeOtherUniverses;
    // The transport's services outlive it.
    std::unique_ptr<MusicPlaylistService> m_playlistService;
    std::unique_ptr<MusicPlaybackService> m_musicPlaybackService;
    std::unique_ptr<PlaybackControlsBloc> m_playbackControls;

    std::vector<BlocBase::Subscription> m_subscriptions;
    bool m_closed = false;
};

} // namespace sonorell
