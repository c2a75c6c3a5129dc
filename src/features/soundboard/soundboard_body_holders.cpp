/*
 * Builds the blocs and cubits of one soundboard for a selected preset and wires them together.
 * fromScope() collects the application-wide inputs; the constructor creates the holders from the
 * snapshot and then attaches the listeners. Selection changes are passed as events to
 * m_playbackControls, whose own state in turn starts or stops locals, globals and volume controls.
 * The audio service brings play and pause in and takes the media title out, while the recover
 * service records selections and scene mixes. close() cuts the listeners before it closes the
 * holders.
 */
#include "features/soundboard/soundboard_body_holders.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/blocs/exception_occurred_cubit.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/entities/local.h"
#include "common/models/configuration/configuration_asset.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/configuration/i_configuration_repository.h"
#include "common/repositories/locsit_music/i_locsit_music_repository.h"
#include "common/services/playback_factory/locals_playback_factory.h"
#include "common/repositories/situation/i_situation_repository.h"
#include "common/services/music_playback/music_playback_command_pipeline.h"
#include "common/services/music_playback/music_playback_service.h"
#include "common/services/music_playlist/music_playlist_service.h"
#include "common/services/playback_factory/globals_playback_factory.h"
#include "common/services/playback_factory/music_playback_factory.h"
#include "common/services/recover/recover_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/services/usage_tracking/usage_tracker_data.h"
#include "common/utils/task_utils.h"
#include "engine_binding/kesa_engine.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/utils/playback_levels_smoother.h"
#include "utils/instance_cache/app_scope.h"

namespace sonorell {

namespace {

// The location a state stands for: the decisive one, or the current one of a pair.
std::shared_ptr<Local> locationOf(const LocalSelectionStates& state)
{
    if (const auto* decisive = std::get_if<LocalSelectionDecisiveState>(&state)) {
        return decisive->local;
    }
    if (const auto* indecisive = std::get_if<LocalSelectionIndecisiveState>(&state)) {
        return indecisive->currentLocal;
    }
    // Any other state stands for no location; callers have to handle null.
    return nullptr;
}

// Gives "null" when there is no exception, so that two states can be compared by text alone,
// including the change from an error to none.
QString exceptionText(const LocalSelectionStates& state)
{
    const auto& exception = localSelectionBase(state).exception;
    return exception ? exception->toString() : QStringLiteral("null");
}

// Changes the first character only: "combat" becomes "Combat" and "inCombat" becomes "InCombat".
// The empty text is returned as it is.
QString capitalised(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// A null configuration is allowed here and in targetCurvesOf(); both then fall back to the
// built-in defaults, so the board can be built without one.
AppPlaybackConfig playbackConfigOf(const std::shared_ptr<const ConfigurationAsset>& configuration)
{
    return configuration ? configuration->playback() : AppPlaybackConfig::defaults();
}

TargetCurves targetCurvesOf(const std::shared_ptr<const ConfigurationAsset>& configuration)
{
    return configuration ? configuration->targetCurves() : TargetCurves::defaults();
}

} // namespace

std::shared_ptr<const SoundboardAppInputs> SoundboardAppInputs::fromScope(const AppScope& scope)
{
    // The inputs refer to the holders; the owners ride along so none goes before the inputs.
    struct Kept {
        std::shared_ptr<AudioServiceBloc> audioService;
        std::shared_ptr<PresetBloc> presetBloc;
        std::shared_ptr<SceneBloc> sceneBloc;
        std::shared_ptr<SelectionManagerBloc> selectionManager;
        std::shared_ptr<SRExceptionOccurredCubit> exceptionOccurred;
        std::shared_ptr<RecoverService> recoverService;
        std::shared_ptr<ITimeoutScheduler> scheduler;
        // Declared last and therefore destroyed first, while the holders it refers to are still
        // owned by the members above.
        std::optional<SoundboardAppInputs> inputs;
    };
    // The owners are put in place first and inputs stays empty, because the references in it can
    // only be bound once the objects behind them are held.
    auto kept = std::make_shared<Kept>(Kept { scope.get<AudioServiceBloc>(), scope.get<PresetBloc>(),
        scope.get<SceneBloc>(), scope.get<SelectionManagerBloc>(), scope.get<SRExceptionOccurredCubit>(),
        scope.get<RecoverService>(), scope.get<ITimeoutScheduler>(), std::nullopt });
    kept->inputs.emplace(SoundboardAppInputs { .audioService = *kept->audioService,
        .presetBloc = *kept->presetBloc,
        .sceneBloc = *kept->sceneBloc,
        .selectionManager = *kept->selectionManager,
        .exceptionOccurred = *kept->exceptionOccurred,
        .recoverService = *kept->recoverService,
        .situations = scope.get<ISituationRepository>(),
        .aliasRepository = scope.get<IAliasRepository>(),
        .locSitMusicRepository = scope.get<ILocSitMusicRepository>(),
        .assets = scope.get<AssetMetadataRepositoriesFacade>(),
        .localsPlaybackFactory = scope.get<LocalsPlaybackFactory>(),
        .configuration = scope.get<IConfigurationRepository>()->configuration(),
        .clock = scope.get<IClock>(),
        .scheduler = *kept->scheduler });
    // Shares ownership of the whole Kept but points at the inputs inside it. Whoever holds this
    // pointer keeps every owner in Kept alive; a plain copy of the inputs does not.
    return std::shared_ptr<const SoundboardAppInputs>(kept, &*kept->inputs);
}

// The app inputs are taken by value, but they still refer to holders owned elsewhere, so those
// owners have to outlive this object. The two configs are derived from m_app.configuration, which
// means that m_app must be declared before them in the class. Creation order matters too: several
// holders take an earlier one as an argument, such as the situation button and combat, which both
// need m_situation.
SoundboardBodyHolders::SoundboardBodyHolders(const SelectionManagerSelectedState& selection,
    SoundboardAppInputs app, SoundboardScreenInputs screen, QObject* parent)
    : QObject(parent)
    , m_engine(KesaEngine::instance())
    , m_app(std::move(app))
    , m_screen(screen)
    , m_preset(selection.preset)
    , m_snapshot(selection.snapshot)
    , m_playbackConfig(playbackConfigOf(m_app.configuration))
    , m_targetCurves(targetCurvesOf(m_app.configuration))
{
    const auto& locations = *m_app.assets->locationRepository();
    // Computed before the bloc exists, because the media title below and the bloc itself must
    // start from the same location and situation.
    const LocalSelectionStates initial
        = LocalSelectionBloc::initialStateFrom(m_snapshot, locations, *m_app.situations);
    const Situation& firstSituation = localSelectionBase(initial).situation;
    // The media controls show the board before anything plays on it.
    if (const auto local = locationOf(initial)) {
        // Uses the alias of the location itself, since no location change has been heard yet;
        // later titles come from onSelectedPreset() and onMusicSelection().
        updateMvpInfo(local->alias().aliasModel().name(), local->alias().aliasModel().aliasProductionCode(),
            firstSituation.displayName(), firstSituation.id());
    } else {
        updateMvpInfo(std::nullopt, std::nullopt, firstSituation.displayName(), firstSituation.id());
    }

    const StateHolder<SceneStates>& scenes = m_app.sceneBloc;
    m_localSelection = std::make_unique<LocalSelectionBloc>(initial, m_app.assets->locationRepository(),
        m_app.localsPlaybackFactory, m_playbackConfig, scenes, m_targetCurves, m_app.clock, m_app.scheduler);
    m_globalSelection = std::make_unique<GlobalSelectionBloc>(m_app.assets->globalRepository(),
        std::make_shared<GlobalsPlaybackFactory>(
            m_engine->playbackStackFactory().get(QStringLiteral("Globals"))),
        m_playbackConfig, m_targetCurves, m_app.recoverService, m_snapshot, scenes, m_app.clock,
        m_app.scheduler);
    m_situation = std::make_unique<SituationCubit>(*m_app.situations, scenes, m_snapshot.situation);
    m_situationButton
        = std::make_unique<SituationButtonCubit>(*m_app.situations, scenes, *m_situation->state());
    // A snapshot can name a button that has no location in the repository. The button cubit then
    // starts at -1 instead of pointing at an empty slot.
    const auto snapshotLocation = locations.localAtButtonLocation(m_snapshot.location);
    m_localButton = std::make_unique<LocalButtonCubit>(scenes, snapshotLocation ? m_snapshot.location : -1);
    m_musicRepeatMode = std::make_unique<MusicRepeatModeCubit>();
    m_favorite = std::make_unique<FavoriteCubit>();
    m_musicSelection = std::make_unique<MusicSelectionCubit>();
    m_soundSelection = std::make_unique<SoundSelectionBloc>(
        m_screen.currentPlayingSoundList, m_screen.soundPlaybackSelection, m_app.assets->soundRepository());
    m_volumeControls = std::make_unique<VolumeControlsBloc>(
        m_engine->playbackStackFactory(), m_playbackConfig, m_snapshot, scenes, m_app.clock, m_app.scheduler);
    m_combat = std::make_unique<CombatBloc>(*m_situation);
    m_includeOtherUniverses = std::make_unique<IncludeOtherUniversesCubit>();

    // In the order the screen nests them: the first group, the transport, the second group. The
    // listeners of one source run in this order.
    listenToLocations();
    // This listener and the one before it only record values or emit a signal, so they can be
    // attached before m_playbackControls exists. The next call creates it, and the calls after
    // that depend on it.
    listenToSituations();
    makePlaybackControls();
    listenToCombat();
    listenToSelectionManager();
    listenToEditMode();
    listenToMediaControls();
    listenToTransport();
    listenToLocationChanges();
    listenToGlobals();
    listenToSituationChanges();
    listenToMusicSettings();
    listenToMusicSelection();
    listenToSceneMixes();
    // Comes last, so that whatever it sets off in the transport or the audio service meets a
    // complete set of listeners.
    followMediaSession(selection.keepSnapshot);
}

SoundboardBodyHolders::~SoundboardBodyHolders()
{
    close();
}

// May be called early and again from the destructor; the flag makes the second call do nothing.
void SoundboardBodyHolders::close()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    // Goes first, because the app and screen holders live on and their listeners capture this
    // object. It also keeps a state sent during closing from reaching a holder that is already
    // closed.
    m_subscriptions.clear();
    // From here on the holders are closed in the reverse order of their creation, so one that was
    // built on another is closed before it.
    m_playbackControls->close();
    m_includeOtherUniverses->close();
    m_combat->close();
    m_volumeControls->close();
    m_soundSelection->close();
    m_musicSelection->close();
    m_favorite->close();
    m_musicRepeatMode->close();
    m_localButton->close();
    m_situationButton->close();
    m_situation->close();
    m_globalSelection->close();
    m_localSelection->close();
}

// Tells whether the location or pair differs, ignoring changes in the rest of the state, such as a
// new exception. Locations are compared by pointer, not by content. Moving from the pair A and B
// to the pair A and C counts as a change, although the current location is A both times.
bool SoundboardBodyHolders::hasLocalChanged(
    const LocalSelectionStates& previous, const LocalSelectionStates& next)
{
    if (previous.index() != next.index()) {
        return true;
    }
    if (const auto* decisive = std::get_if<LocalSelectionDecisiveState>(&next)) {
        // std::get cannot throw here or below, because the comparison above has shown that both
        // states hold the same alternative.
        return std::get<LocalSelectionDecisiveState>(previous).local != decisive->local;
    }
    if (const auto* indecisive = std::get_if<LocalSelectionIndecisiveState>(&next)) {
        const auto& before = std::get<LocalSelectionIndecisiveState>(previous);
        return before.currentLocal != indecisive->currentLocal || before.nextLocal != indecisive->nextLocal;
    }
    return false;
}

void SoundboardBodyHolders::listenToLocations()
{
    m_subscriptions.push_back(m_localSelection->listen([this](const LocalSelectionStates& state) {
        // Only a decisive location is recorded. While the state is a pair, the recorded value
        // stays at the last decisive one.
        if (const auto* decisive = std::get_if<LocalSelectionDecisiveState>(&state)) {
            record(QStringLiteral("location"), decisive->local->buttonIndex());
        }
    }));
    m_subscriptions.push_back(m_localSelection->listenWhen(
        [](const LocalSelectionStates& previous, const LocalSelectionStates& next) {
            return exceptionText(previous) != exceptionText(next);
        },
        [this](const LocalSelectionStates& state) {
            // The filter also passes the step from an error back to none, which must not be shown.
            // An error with the same text is shown again only after the text has changed in
            // between.
            if (localSelectionBase(state).exception) {
                Q_EMIT localSelectionErrorShown(exceptionText(state));
            }
        }));
}

void SoundboardBodyHolders::listenToSituations()
{
    m_subscriptions.push_back(m_situation->listen(
        [this](const SituationRef& situation) { record(QStringLiteral("situation"), situation->id()); }));
}

// Creates the playlist and playback services before the bloc, which is handed both of them. It
// also needs m_musicSelection, m_situation and m_musicRepeatMode, so it can only run after the
// constructor has made those.
void SoundboardBodyHolders::makePlaybackControls()
{
    m_playlistService
        = std::make_unique<MusicPlaylistService>(m_app.aliasRepository, m_app.locSitMusicRepository);
    // Without a configured amount for music, kDefaultMaximumMusic sets the limit of the command
    // pipeline.
    const int maximumMusic
        = static_cast<int>(m_playbackConfig.maxAmount().music().value_or(kDefaultMaximumMusic));
    // The selection cubit is passed as a QPointer, which becomes null if the cubit is destroyed
    // before the service.
    m_musicPlaybackService = std::make_unique<MusicPlaybackService>(
        std::make_shared<MusicPlaybackCommandPipeline>(maximumMusic, m_app.scheduler),
        QPointer<MusicSelectionCubit>(m_musicSelection.get()), m_app.assets->musicRepository(),
        std::make_unique<PlaybackLevelsSmoother>(m_app.clock, m_app.scheduler),
        std::make_shared<MusicPlaybackFactory>(
            m_engine->playbackStackFactory().get(QStringLiteral("Music"))));
    m_playbackControls = std::make_unique<PlaybackControlsBloc>(m_app.aliasRepository, *m_app.assets,
        *m_playlistService, *m_musicPlaybackService, m_playbackConfig, m_targetCurves, m_app.recoverService,
        m_snapshot, m_app.sceneBloc, m_app.situations, *m_situation, *m_musicRepeatMode, m_app.scheduler);
}

// Turns the two combat states that carry a music code into a select or an unselect for the
// transport. Other combat states send nothing, so the music goes on as it was.
void SoundboardBodyHolders::listenToCombat()
{
    m_subscriptions.push_back(m_combat->listen([this](const CombatState& state) {
        if (const auto* playing = std::get_if<CombatPlaying>(&state)) {
            m_playbackControls->add(
                PlaybackControlsWinningOrLosingSelected(playing->musicAliasProductionCode));
        } else if (const auto* stop = std::get_if<CombatStop>(&state)) {
            m_playbackControls->add(
                PlaybackControlsWinningOrLosingUnSelected(stop->musicAliasProductionCode));
        }
    }));
}

void SoundboardBodyHolders::listenToSelectionManager()
{
    m_subscriptions.push_back(m_app.selectionManager.listen([this](const SelectionManagerStates& state) {
        const auto* selected = std::get_if<SelectionManagerSelectedState>(&state);
        // A state without a selected preset leaves the board as it is until the next selection
        // arrives.
        if (selected == nullptr) {
            return;
        }
        // Kept content means that the same board goes on under another identity, so the reset
        // below must not run: it would tell the transport that the preset had changed.
        if (selected->keptContent) {
            carryOver(*selected);
            return;
        }
        m_playbackControls->add(PlaybackControlsPresetChanged());
        m_includeOtherUniverses->setIncludeOtherUniverses(false);
    }));
}

void SoundboardBodyHolders::listenToEditMode()
{
    // Compares messages, so the same text is not emitted again on every state. The step back to no
    // message passes this filter and is stopped by the check in the listener.
    m_subscriptions.push_back(m_screen.editMode.listenWhen(
        [](const EditModeState& previous, const EditModeState& next) {
            return previous.errorMsg != next.errorMsg;
        },
        [this](const EditModeState& state) {
            if (state.errorMsg) {
                Q_EMIT editModeErrorShown(*state.errorMsg);
            }
        }));
    // Every state with edit mode on pauses, not only the switch: playback must not resume while editing.
    m_subscriptions.push_back(m_screen.editMode.listen([this](const EditModeState& state) {
        if (state.isEditMode) {
            m_app.audioService.add(AudioServicePause());
        }
    }));
}

// The audio service's states act as commands here: each is translated into the matching transport
// event. A pause requested elsewhere, as by edit mode or followMediaSession(), goes to the audio
// service first and reaches the transport through the paused state handled here, so the two stay
// in step.
void SoundboardBodyHolders::listenToMediaControls()
{
    m_subscriptions.push_back(m_app.audioService.listen([this](const AudioServiceStates& state) {
        if (const auto* error = std::get_if<AudioServiceErrorState>(&state)) {
            Q_EMIT mediaErrorShown(errorText(error->error));
        } else if (std::holds_alternative<AudioServicePreviousState>(state)) {
            UsageTracker::instance().report(UsageEvent::PreviousMusicButton);
            m_playbackControls->add(PlaybackControlsSkipPreviousButtonPressed());
        } else if (std::holds_alternative<AudioServiceNextState>(state)) {
            UsageTracker::instance().report(UsageEvent::NextMusicButton);
            m_playbackControls->add(PlaybackControlsSkipNextButtonPressed());
        } else if (std::holds_alternative<AudioServicePlayingState>(state)) {
            UsageTracker::instance().report(UsageEvent::AudioServiceStarted);
            m_playbackControls->add(PlaybackControlsAudioServiceStarted());
        } else if (std::holds_alternative<AudioServicePausedState>(state)) {
            UsageTracker::instance().report(UsageEvent::AudioServiceStopped);
            m_playbackControls->add(PlaybackControlsAudioServiceStopped());
        }
    }));
}

void SoundboardBodyHolders::carryOver(const SelectionManagerSelectedState& selection)
{
    // The same content under a new identity: everything plays on, and the title names the preset
    // that is now the current one.
    m_preset = selection.preset;
    m_snapshot = selection.snapshot;
    // The title is renewed only while it shows playing music. A stopped title names no music, and
    // sending a change here would make it look as if playback had begun.
    if (std::holds_alternative<MusicInfoDisplayPlayingState>(m_screen.musicInfoDisplay.state())) {
        if (const auto music = m_musicSelection->state().musicForSituation(*m_situation->state())) {
            m_screen.musicInfoDisplay.add(MusicInfoDisplayChanged(m_preset, music));
        }
    }
}

void SoundboardBodyHolders::followMediaSession(bool keepSnapshot)
{
    // A body is built after its content was loaded, which stopped every playback, so its transport
    // starts stopped. The media session, the one switch between playing and paused, may still play
    // (its listener only hears later states): the transport, the title and the media controls must
    // not disagree.
    if (!std::holds_alternative<AudioServicePlayingState>(m_app.audioService.state())) {
        return;
    }
    if (keepSnapshot) {
        // The preset that played, under a new identity: the board goes on playing.
        m_playbackControls->add(PlaybackControlsAudioServiceStarted());
    } else {
        // Another board starts stopped and waits for the person to start it.
        m_app.audioService.add(AudioServicePause());
    }
}

void SoundboardBodyHolders::listenToTransport()
{
    // The title belongs to the screen and outlives a body: one built anew (another preset, a copy
    // of this one) starts with its music stopped, and the title must not go on naming the former
    // preset's music as playing.
    if (!std::holds_alternative<PlaybackControlsPlayingState>(m_playbackControls->state())
        && std::holds_alternative<MusicInfoDisplayPlayingState>(m_screen.musicInfoDisplay.state())) {
        // Sent once and directly, because the listener below hears only later changes and would
        // not see that the transport is already stopped.
        m_screen.musicInfoDisplay.add(MusicInfoDisplayStopped());
    }
    m_subscriptions.push_back(m_playbackControls->listenWhen(
        [](const PlaybackControlsStates& previous, const PlaybackControlsStates& next) {
            // Reacts to a change of state kind only. A playing state followed by another playing
            // state with different contents does not restart the locals or globals.
            return previous.index() != next.index();
        },
        [this](const PlaybackControlsStates& state) {
            const bool playing = std::holds_alternative<PlaybackControlsPlayingState>(state);
            if (playing) {
                m_localSelection->add(LocalSelectionPlaybackStatePlayed());
            } else {
                m_localSelection->add(LocalSelectionPlaybackStateStopped());
            }
            m_globalSelection->add(GlobalSelectionPlaybackStateChanged(playing));
            m_volumeControls->add(VolumeControlsPlaybackStateChanged(playing));
            // Any state other than playing stops locals, globals and volume controls, but only the
            // stopped state clears the title. A state that is neither of the two leaves the title
            // standing.
            if (std::holds_alternative<PlaybackControlsStoppedState>(state)) {
                m_screen.musicInfoDisplay.add(MusicInfoDisplayStopped());
            } else if (playing) {
                // A start that plays the music already selected brings no new selection; the
                // title names it (and this body's preset) once the transport plays.
                if (const auto music = m_musicSelection->state().musicForSituation(*m_situation->state())) {
                    m_screen.musicInfoDisplay.add(MusicInfoDisplayChanged(m_preset, music));
                }
            }
        }));
}

// Forwards the repeat mode and the favourite flag to the transport. The flag is also reset by
// onMusicSelection(), so a change heard here does not have to come from the user.
void SoundboardBodyHolders::listenToMusicSettings()
{
    m_subscriptions.push_back(m_musicRepeatMode->listen(
        [this](MusicRepeatMode mode) { m_playbackControls->add(PlaybackControlsRepeatModeChanged(mode)); }));
    m_subscriptions.push_back(m_favorite->listen([this](bool favorite) {
        m_playbackControls->add(PlaybackControlsFavoriteChanged(favorite));
        m_app.exceptionOccurred.refresh();
    }));
}

void SoundboardBodyHolders::listenToLocationChanges()
{
    m_subscriptions.push_back(m_localSelection->listenWhen(
        &SoundboardBodyHolders::hasLocalChanged, [this](const LocalSelectionStates& state) {
            const auto local = locationOf(state);
            // Takes the index from the state and not from m_localButton, which is only updated
            // further down and still holds the former location at this point.
            onSelectedPreset(
                local ? std::optional<int>(local->buttonIndex()) : std::nullopt, *m_situation->state());
            if (const auto* decisive = std::get_if<LocalSelectionDecisiveState>(&state)) {
                m_playbackControls->add(PlaybackControlsLocalChanged(decisive->local));
                m_localButton->setButtonIndex(decisive->local->buttonIndex());
            } else if (const auto* indecisive = std::get_if<LocalSelectionIndecisiveState>(&state)) {
                // In a pair the transport follows the current location, and the button is left
                // alone until the choice is decisive.
                m_playbackControls->add(PlaybackControlsLocalChanged(indecisive->currentLocal));
            }
        }));
}

void SoundboardBodyHolders::listenToGlobals()
{
    m_subscriptions.push_back(m_globalSelection->listen([this](const GlobalSelectionState& state) {
        // Tells the volume controls only whether at least one global plays; which ones or how many
        // makes no difference here.
        m_volumeControls->add(VolumeControlsGlobalsPlayingChanged(!state.playingPlaybacks().isEmpty()));
    }));
}

void SoundboardBodyHolders::listenToSituationChanges()
{
    m_subscriptions.push_back(m_situation->listen([this](const SituationRef& situation) {
        m_playbackControls->add(PlaybackControlsSituationChanged(*situation));
        m_localSelection->add(LocalSelectionSituationChanged(*situation));
        // The situation state carries no location, so the slot is looked up through the button. If
        // the button is at -1 and no slot has that index, the location is reported as not set.
        onSelectedPreset(m_localButton->state(), *situation);
    }));
}

void SoundboardBodyHolders::listenToSceneMixes()
{
    // The mixer's view records the user's drags; a scene moves the mix without the view, and a
    // restart must find the scene's mix.
    m_subscriptions.push_back(m_app.sceneBloc.listen([this](const SceneStates& state) {
        const std::optional<std::vector<double>> position
            = VolumeControlsBloc::appliedTrianglePosition(state);
        // A state from which no mix is applied gives no position. The size is checked as well,
        // because the three entries below are read by index.
        if (!position || position->size() < 3) {
            return;
        }
        // The entries are in the order music, local, global: a position of 0.5, 0.3, 0.2 records
        // 0.5 for music, 0.3 for local and 0.2 for global.
        record(QStringLiteral("musicVolume"), (*position)[0]);
        record(QStringLiteral("localVolume"), (*position)[1]);
        record(QStringLiteral("globalVolume"), (*position)[2]);
    }));
}

void SoundboardBodyHolders::listenToMusicSelection()
{
    m_subscriptions.push_back(
        m_musicSelection->listen([this](const MusicSelection& selection) { onMusicSelection(selection); }));
}

// Reports the location and situation to usage tracking and sets the media title from the preset's
// own slot, which can carry another name than the repository's location. Does nothing while no
// preset is selected.
void SoundboardBodyHolders::onSelectedPreset(std::optional<int> buttonIndex, const Situation& situation)
{
    const auto* selected = std::get_if<PresetSelectedState>(&m_app.presetBloc.state());
    if (selected == nullptr) {
        return;
    }
    const LocalConfig* slot = nullptr;
    // The first slot with the index wins. Without an index no slot matches, and the location
    // counts as not set.
    for (const LocalConfig& config : selected->preset.data().locals()) {
        if (buttonIndex && config.buttonIndex() == *buttonIndex) {
            slot = &config;
            break;
        }
    }
    // The conditional binds weaker than the plus signs, so the code in brackets is added only when
    // there is a slot. A slot named Forest with the code L12 gives "Forest (APC: L12)"; without a
    // slot the text is just "not set".
    const QString locationText = slot == nullptr ? QStringLiteral("not set")
                                                 : slot->displayName().value_or(QStringLiteral("null"))
            + QStringLiteral(" (APC: ") + slot->aliasProductionCode() + QLatin1Char(')');
    UsageTracker::instance().report(
        UsageEvent::LocSitSelected, UsageTrackerLocSitChanged(locationText, situation.id()));
    if (slot == nullptr) {
        updateMvpInfo(std::nullopt, std::nullopt, capitalised(situation.id()), situation.id());
    } else {
        updateMvpInfo(
            slot->displayName(), slot->aliasProductionCode(), capitalised(situation.id()), situation.id());
    }
}

// Builds the id and title for the media controls. Tavern with the code T7 in the situation explore
// gives the id "T7:explore" and the title "Tavern - Explore". If the name is missing, or the code
// is missing or empty, the location is dropped from both: "0:explore" and "Explore".
void SoundboardBodyHolders::updateMvpInfo(const std::optional<QString>& name,
    const std::optional<QString>& code, const QString& situationText, const QString& situationId)
{
    if (name && code && !code->isEmpty()) {
        m_app.audioService.add(AudioServiceMvpInfoUpdated(
            *code + QLatin1Char(':') + situationId, *name + QStringLiteral(" - ") + situationText));
    } else {
        m_app.audioService.add(AudioServiceMvpInfoUpdated(QStringLiteral("0:") + situationId, situationText));
    }
}

// Brings the screen's title and the media controls in line with the new selection. The music is
// looked up for the current situation, so a selection that holds music only for another situation
// stops the title.
void SoundboardBodyHolders::onMusicSelection(const MusicSelection& selection)
{
    const SituationRef situation = m_situation->state();
    // The location comes from the button, so while two locations are open it is the last decisive
    // one. Without a location the media controls keep their former text.
    const auto local = m_app.assets->locationRepository()->localAtButtonLocation(m_localButton->state());
    const std::shared_ptr<const Music> music = selection.musicForSituation(*situation);
    if (music) {
        m_screen.musicInfoDisplay.add(MusicInfoDisplayChanged(m_preset, music));
    } else {
        m_screen.musicInfoDisplay.add(MusicInfoDisplayStopped());
    }
    if (local) {
        const auto variant = local->alias().assetVariant();
        const auto variantId = variant ? variant->id() : std::nullopt;
        // Here the id starts with the asset variant's uuid and not with the production code that
        // updateMvpInfo() uses, and the music is sent along. Without a variant id that part is
        // empty, as in ":explore".
        m_app.audioService.add(AudioServiceMvpInfoUpdated(
            (variantId ? variantId->uuid() : QString()) + QLatin1Char(':') + situation->id(),
            local->alias().aliasModel().name() + QStringLiteral(" - ") + situation->displayName(), music));
    }
    // A new music starts as not favourite.
    m_favorite->setFavorite(false);
}

// Starts the write and does not wait for it, so listeners can call this without holding up the
// board. A caller is not told when the value has been stored.
void SoundboardBodyHolders::record(const QString& key, RecoverSnapshot::Value value)
{
    startDetached(m_app.recoverService.recordSlider(key, std::move(value)));
}

} // namespace sonorell
