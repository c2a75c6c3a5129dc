/*
 * Runs the music transport as event handlers over one state variant. A handler that changes a
 * field emits the new state first and then selects music, because selection reads location,
 * situation, mood and intensity back from the state. Scenes come in through a subscription instead
 * of an event: it sets marks that the location and situation handlers consult, and a delayed event
 * ends that phase. Other events may be handled while a handler waits for a playlist or an
 * installation check, so what was read before such a wait is checked again after it.
 */
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"

#include "common/entities/local.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/services/music_playback/music_playback_service.h"
#include "common/services/music_playlist/music_playlist_service.h"
#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/playback_controls/up_next.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

// The common prefix lets the scene decisions of several handlers be followed as one thread in the
// log.
void logSceneMusic(const QString& line)
{
    Logger().info(LogModule::musicSelection, QStringLiteral("[SceneMusic] ") + line);
}

// Location, intensity and mood come from the recovered snapshot, while situation and repeat mode
// come from their cubits. The combat field starts empty, so win or lose music is not taken up
// again after a restart.
PlaybackControlsInitialState initialStateFrom(const RecoverSnapshot& snapshot,
    const AssetMetadataRepositoriesFacade& repositories, const SituationCubit& situationCubit,
    const MusicRepeatModeCubit& repeatModeCubit)
{
    std::shared_ptr<Local> local
        = repositories.locationRepository()->localAtButtonLocation(snapshot.location);
    // The situation is dereferenced here, so the cubit must already hold one when the transport is
    // built.
    return PlaybackControlsInitialState(std::move(local), *situationCubit.state(), snapshot.intensity,
        snapshot.mood, std::nullopt, repeatModeCubit.state());
}

// The same kind of state with one field changed.
template <typename Change>
PlaybackControlsStates withChange(const PlaybackControlsStates& state, Change change)
{
    // The return type is spelled out because std::visit needs one common type, while each kind
    // returns its own. A playing state therefore stays playing and a stopped one stays stopped,
    // whatever field changes.
    return std::visit([&](const auto& kind) -> PlaybackControlsStates { return change(kind); }, state);
}

} // namespace

// The base class receives the complete initial state before the members are built. Handlers are
// registered in the body, and the scene subscription comes last, when the marks, the scheduler and
// the services it uses are ready.
PlaybackControlsBloc::PlaybackControlsBloc(std::shared_ptr<IAliasRepository> aliasRepository,
    const AssetMetadataRepositoriesFacade& repositories, MusicPlaylistService& playlistService,
    MusicPlaybackService& playbackService, AppPlaybackConfig playbackConfig, TargetCurves targetCurves,
    RecoverService& recoverService, const RecoverSnapshot& snapshot,
    const StateHolder<SceneStates>& sceneStates, std::shared_ptr<ISituationRepository> situationRepository,
    const SituationCubit& situationCubit, const MusicRepeatModeCubit& repeatModeCubit,
    ITimeoutScheduler& scheduler)
    : Bloc(kTypeName, initialStateFrom(snapshot, repositories, situationCubit, repeatModeCubit))
    , situationRepository(std::move(situationRepository))
    , m_aliasRepository(std::move(aliasRepository))
    , m_repositories(repositories)
    , m_playlistService(playlistService)
    , m_playbackService(playbackService)
    , m_playbackConfig(std::move(playbackConfig))
    , m_targetCurves(std::move(targetCurves))
    , m_recoverService(recoverService)
    , m_scheduler(scheduler)
    , m_autoPlayNextTimer(scheduler)
{
    // Each event type is bound to one member function here; a type added to the event variant
    // needs its own line to have an effect.
    on<PlaybackControlsAudioServiceStarted>(&PlaybackControlsBloc::onAudioServiceStarted);
    on<PlaybackControlsAudioServiceStopped>(&PlaybackControlsBloc::onAudioServiceStopped);
    on<PlaybackControlsSkipPreviousButtonPressed>(&PlaybackControlsBloc::onSkipPrevious);
    on<PlaybackControlsSkipNextButtonPressed>(&PlaybackControlsBloc::onSkipNext);
    on<PlaybackControlsWinningOrLosingSelected>(&PlaybackControlsBloc::onWinningOrLosingSelected);
    on<PlaybackControlsWinningOrLosingUnSelected>(&PlaybackControlsBloc::onWinningOrLosingUnSelected);
    on<PlaybackControlsPresetChanged>(&PlaybackControlsBloc::onPresetChanged);
    on<PlaybackControlsLocalChanged>(&PlaybackControlsBloc::onLocalChanged);
    on<PlaybackControlsSituationChanged>(&PlaybackControlsBloc::onSituationChanged);
    on<PlaybackControlsRepeatModeChanged>(&PlaybackControlsBloc::onRepeatModeChanged);
    on<PlaybackControlsFavoriteChanged>(&PlaybackControlsBloc::onFavoriteChanged);
    on<PlaybackControlsIntensityChanged>(&PlaybackControlsBloc::onIntensityChanged);
    on<PlaybackControlsMoodChanged>(&PlaybackControlsBloc::onMoodChanged);
    on<PlaybackControlsGlobalIntensityChanged>(&PlaybackControlsBloc::onGlobalIntensityChanged);
    on<PlaybackControlsSceneMusicSelected>(&PlaybackControlsBloc::onSceneMusicSelected);
    on<PlaybackControlsMusicListMusicSelected>(&PlaybackControlsBloc::onMusicListMusicSelected);

    // The recovered level is sent once without asking whether music plays. Later changes are
    // passed on only in the playing state.
    m_playbackService.sendGlobalIntensity(snapshot.globalAmbienceIntensity);
    // The callback captures this, which is why close cancels the subscription before anything else
    // is torn down.
    m_sceneSubscription
        = sceneStates.listen([this](const SceneStates& sceneState) { onSceneState(sceneState); });
}

// Covers an owner that did not call close itself; the flag keeps the teardown from running a
// second time.
PlaybackControlsBloc::~PlaybackControlsBloc()
{
    if (!m_closed) {
        close();
    }
}

// The closed flag is set first, so a scene state or a delay callback that still gets through
// returns early. The scene subscription and the delay go before the services are cleared, so that
// no new scene music is queued behind the clearing, and the base class closes last.
void PlaybackControlsBloc::close()
{
    m_closed = true;
    m_sceneSubscription.cancel();
    m_sceneMusicDelay.reset();
    m_playbackService.clear();
    m_autoPlayNextTimer.cancel();
    m_upNextSelection.close();
    Bloc::close();
}

std::optional<QString> PlaybackControlsBloc::upNextMusicAliasProductionCode() const
{
    // The namespace is needed: inside the class the member of the same name hides the free
    // function.
    return sonorell::upNextMusicAliasProductionCode(isPlaying(), m_playlistService.currentPlaylistItems(),
        m_playlistService.current(), m_upNextSelection.state());
}

std::shared_ptr<KesaPagePlayback> PlaybackControlsBloc::playbackForMusicBySituation(
    const Situation& situation) const
{
    return m_playbackService.playbackForMusicBySituation(situation);
}

std::shared_ptr<KesaPagePlayback> PlaybackControlsBloc::playbackForMusicByLocal(
    const std::shared_ptr<Local>& local) const
{
    // No location is expressed as button index -1.
    return m_playbackService.playbackForMusicByLocal(local ? local->buttonIndex() : -1);
}

// Reads the situation from the state, so a handler that changes the situation must emit before it
// selects music. Only the situation id decides: win or lose music chosen outside the combat
// situation still gets the ordinary music curve.
const Formula& PlaybackControlsBloc::targetFormula() const
{
    return fields().situation.id() == QLatin1String("combat") ? m_targetCurves.combatMusic()
                                                              : m_targetCurves.music();
}

// The one way by which playlist, scene, picked and combat music reach the playback service. An
// empty code is passed on as it is, for instance when the playlist has no current music. The
// combat flag comes from the caller and is independent of the situation.
void PlaybackControlsBloc::selectMusic(const std::optional<QString>& code, bool isCombatMusic)
{
    const PlaybackControlsState& current = fields();
    m_playbackService.trySelectMusic(targetFormula(), current.local, current.mood, code, current.situation,
        current.intensity, isCombatMusic);
}

// Takes the first source that has a music: the combat field, the pending scene music, the up-next
// pick, then the playlist's current entry. With no combat, "A" pending, "B" picked and the
// playlist at "C", "A" is selected, the pick "B" is dropped and nothing is pending afterwards.
void PlaybackControlsBloc::playCurrentMusic()
{
    // Returns before the pending scene music is taken, so that music stays pending for a later
    // call.
    if (const std::optional<QString> combat = fields().combat) {
        selectMusic(combat, true);
        return;
    }
    // Reading and emptying in one step makes a scene's music start once; the next call falls back
    // to the other sources.
    const std::optional<QString> pending = std::exchange(m_pendingSceneMusic, std::nullopt);
    if (pending) {
        clearUpNextSelection();
    }
    std::optional<QString> music = pending;
    if (!music) {
        music = m_upNextSelection.state();
    }
    if (!music) {
        music = m_playlistService.current();
    }
    if (pending) {
        logSceneMusic(QStringLiteral("_playCurrentMusic using scene music: aliasProductionCode=") + *pending);
        m_playlistService.playSceneMusic(*pending);
    }
    selectMusic(music);
}

// Cancels in every case, so a restart gives the music a full period and a pause or single mode
// leaves no timer behind. Mode, situation and playing are read from the state, so callers emit
// their change first.
void PlaybackControlsBloc::resetAutoPlayNextTimer()
{
    m_autoPlayNextTimer.cancel();
    if (fields().mode != MusicRepeatMode::playlist || !isPlaying()) {
        return;
    }
    const QString& situationId = fields().situation.id();
    std::optional<qint64> seconds;
    // The first entry with the situation's id counts. A duration of 90 starts the timer with 90
    // seconds; a situation that is not listed, or one listed with 0 or less, ends at the warning
    // below.
    for (const auto& [situation, duration] : m_playbackConfig.shuffle().durations()) {
        if (situation == situationId) {
            seconds = duration;
            break;
        }
    }
    if (!seconds || *seconds <= 0) {
        // Without a period the playlist has nothing to advance by; the music stays.
        Logger().at(this).warning(LogModule::musicSelection,
            QStringLiteral("No shuffle duration for situation ") + situationId
                + QStringLiteral(", no advance timer"));
        return;
    }
    // The pick is dropped as the playlist moves on, because playCurrentMusic would otherwise
    // prefer it to the new current entry. The callback captures this and depends on close
    // cancelling the timer.
    m_autoPlayNextTimer.start(std::chrono::seconds(*seconds), [this] {
        clearUpNextSelection();
        selectMusic(m_playlistService.next());
    });
}

// These four marks describe one scene being applied, so they are dropped together when a skip, a
// pick in the music list or a preset change takes over. The delayed scene event may still arrive
// afterwards, but it finds nothing pending and selects no music.
void PlaybackControlsBloc::clearSceneMarks()
{
    m_pendingSceneMusic.reset();
    m_isApplyingScene = false;
    m_shouldSkipDefaultPlaybackDuringSceneApply = false;
    m_sceneLocal.reset();
}

bool PlaybackControlsBloc::awaitsSceneLocation() const
{
    // Compares pointers, not contents, so it depends on the state holding the same Local object
    // that the repository returns. A scene whose button has no location leaves the mark null and
    // is not waited for.
    return m_isApplyingScene && m_sceneLocal && m_sceneLocal != fields().local;
}

// Loads the playlist, starts the pipeline and selects the music before the playing state is
// emitted. The timer has to come after that emit, since it does not start unless the state is
// already playing.
QCoro::Task<void> PlaybackControlsBloc::onAudioServiceStarted(
    const PlaybackControlsAudioServiceStarted&, Emit& emit)
{
    if (isPlaying()) {
        co_return;
    }
    // Marks this start with its own number. If it gets 5 and a pause raises the counter to 6 while
    // the playlist loads, the comparison after the wait fails and no music starts.
    const quint64 generation = ++m_transportGeneration;
    // Without a location there is no playlist to load, and the start goes on with what the
    // playlist service already holds.
    if (std::shared_ptr<Local> local = fields().local) {
        QCoro::Task<QStringList> reloading = reloadPlaylist(local, fields().situation, emit);
        co_await std::move(reloading);
        if (generation != m_transportGeneration || isPlaying()) {
            co_return;
        }
    }
    m_playbackService.startPipeline();
    playCurrentMusic();
    emit(playingState(fields()));
    resetAutoPlayNextTimer();
}

QCoro::Task<void> PlaybackControlsBloc::onAudioServiceStopped(
    const PlaybackControlsAudioServiceStopped&, Emit& emit)
{
    // Nothing is awaited here, but a start still waiting for its playlist sees the changed number
    // and gives up.
    ++m_transportGeneration;
    // A static call, so the history it resets does not belong to this transport's playlist service
    // alone.
    MusicPlaylistService::resetMusicHistory();
    // Not stopPipeline: cancelling the tracked music would cut it at once instead of fading it.
    m_playbackService.pausePipeline();
    m_autoPlayNextTimer.cancel();
    // Goes through every playback of the repositories, not just the one last selected, and gives
    // each the same 1000 ms fade.
    for (const std::shared_ptr<KesaPagePlayback>& playback : m_repositories.allPlaybacks()) {
        playback->unSelectInstant(kPauseFadeMs);
    }
    emit(stoppedState(fields()));
    co_return;
}

QCoro::Task<void> PlaybackControlsBloc::onSkipPrevious(
    const PlaybackControlsSkipPreviousButtonPressed&, Emit&)
{
    skip(&MusicPlaylistService::previous);
    co_return;
}

QCoro::Task<void> PlaybackControlsBloc::onSkipNext(const PlaybackControlsSkipNextButtonPressed&, Emit&)
{
    skip(&MusicPlaylistService::next);
    co_return;
}

// Serves both skip buttons; the member pointer says which way to step. The step is taken inside
// the playing check, so a skip while stopped drops the scene marks and the pick but leaves the
// playlist where it is.
void PlaybackControlsBloc::skip(std::optional<QString> (MusicPlaylistService::*step)())
{
    clearSceneMarks();
    clearUpNextSelection();
    if (isPlaying()) {
        selectMusic((m_playlistService.*step)());
    }
}

// The code is stored in the state even while stopped, where the next start finds it and prefers it
// to every other source. While playing it is also selected at once, flagged as combat music.
QCoro::Task<void> PlaybackControlsBloc::onWinningOrLosingSelected(
    const PlaybackControlsWinningOrLosingSelected& event, Emit& emit)
{
    const bool wasPlaying = isPlaying();
    const QString code = event.musicAliasProductionCode;
    emit(withChange(state(), [&](const auto& kind) { return kind.withCombat(code); }));
    if (wasPlaying) {
        selectMusic(code, true);
    }
    co_return;
}

// Clears whichever combat music is set, without comparing it with the code in the event. Playback
// then returns to the up-next pick or, without one, to the playlist's current entry.
QCoro::Task<void> PlaybackControlsBloc::onWinningOrLosingUnSelected(
    const PlaybackControlsWinningOrLosingUnSelected&, Emit& emit)
{
    emit(withChange(state(), [](const auto& kind) { return kind.withCombat(std::nullopt); }));
    if (isPlaying()) {
        std::optional<QString> music = m_upNextSelection.state();
        if (!music) {
            music = m_playlistService.current();
        }
        selectMusic(music);
    }
    co_return;
}

// Goes back to the initial state from whatever the transport was doing, but carries over location,
// situation, levels, combat music and repeat mode. The raised generation keeps a start that is
// still loading its playlist from playing after the change.
QCoro::Task<void> PlaybackControlsBloc::onPresetChanged(const PlaybackControlsPresetChanged&, Emit& emit)
{
    ++m_transportGeneration;
    clearSceneMarks();
    clearUpNextSelection();
    m_playbackService.clear();
    m_autoPlayNextTimer.cancel();
    // A reference into the state about to be replaced. The new state is built from it in full
    // before emit runs; reading it after the emit would not give the old values.
    const PlaybackControlsState& current = fields();
    emit(PlaybackControlsInitialState(
        current.local, current.situation, current.intensity, current.mood, current.combat, current.mode));
    co_return;
}

// The pick was made against the old location's playlist, so it goes first. The new location is
// emitted before followChange, which takes it from the state.
QCoro::Task<void> PlaybackControlsBloc::onLocalChanged(const PlaybackControlsLocalChanged& event, Emit& emit)
{
    clearUpNextSelection();
    const std::shared_ptr<Local> local = event.local;
    emit(withChange(state(), [&](const auto& kind) { return kind.withLocal(local); }));
    co_await followChange(emit, QStringLiteral("_handleLocalChanged"));
}

QCoro::Task<void> PlaybackControlsBloc::onSituationChanged(
    const PlaybackControlsSituationChanged& event, Emit& emit)
{
    clearUpNextSelection();
    const Situation situation = event.situation;
    // followChange and the choice of curve both read the situation from the state, so this has to
    // precede them. After a change to combat, the music selected next already uses the combat
    // curve.
    emit(withChange(state(), [&](const auto& kind) { return kind.withSituation(situation); }));
    co_await followChange(emit, QStringLiteral("_handleSituationChanged"));
}

// Location and situation are taken by value, so they stay valid across both waits even if the
// state is replaced meanwhile. An empty listing still resets the playlist service, so the old
// location's entries do not linger.
QCoro::Task<QStringList> PlaybackControlsBloc::reloadPlaylist(
    std::shared_ptr<Local> local, Situation situation, Emit& emit)
{
    QCoro::Task<QStringList> listing
        = m_playlistService.getPlaylistMusicAliasProductionCodes(local, situation);
    QStringList codes = co_await emit.guard(std::move(listing));
    QCoro::Task<void> reset = m_playlistService.reset(codes);
    co_await emit.guard(std::move(reset));
    co_return codes;
}

// Shared by location and situation changes, and expects the changed state to be emitted already.
// Reloads the playlist first, so that the music chosen afterwards comes from the new list.
QCoro::Task<void> PlaybackControlsBloc::followChange(Emit& emit, const QString& handler)
{
    if (std::shared_ptr<Local> local = fields().local) {
        QCoro::Task<QStringList> reloading = reloadPlaylist(local, fields().situation, emit);
        const QStringList codes = co_await std::move(reloading);
        // The marks are read after the wait, so a scene that arrived meanwhile counts. The first
        // entry is announced unless the list is empty or a scene that brings its own music is
        // being applied.
        if (!codes.isEmpty() && (!m_isApplyingScene || !m_shouldSkipDefaultPlaybackDuringSceneApply)) {
            m_playlistService.playMusicForNewLocation(codes.first());
        }
    }
    // Asked after the wait as well: a pause during the reload means that no music is started here.
    if (isPlaying()) {
        if (awaitsSceneLocation()) {
            // Music selected now would belong to the location the scene leaves, and that
            // location's button would go on showing it as playing.
            logSceneMusic(handler + QStringLiteral(" waiting for the scene's location"));
        } else if (m_isApplyingScene && m_shouldSkipDefaultPlaybackDuringSceneApply && !m_pendingSceneMusic) {
            // A scene's location and situation changes are separate events. When the first has
            // started the scene's music and emptied the pending mark, this branch keeps the second
            // from replacing it with the playlist's music.
            logSceneMusic(handler + QStringLiteral(" skipping default playback during scene apply"));
        } else {
            playCurrentMusic();
        }
        // Reached from all three branches, so the period starts anew for the changed situation
        // even when no music was selected.
        resetAutoPlayNextTimer();
    } else if (!m_isApplyingScene) {
        // With no scene in progress, a scene music left over while stopped is dropped on this
        // change. During a scene it is kept for the next start.
        m_pendingSceneMusic.reset();
    }
}

// The timer reads the mode from the state, hence the order. Changing to single ends with the timer
// cancelled, changing to playlist while playing starts a full period, and the music that plays is
// left alone.
QCoro::Task<void> PlaybackControlsBloc::onRepeatModeChanged(
    const PlaybackControlsRepeatModeChanged& event, Emit& emit)
{
    const MusicRepeatMode mode = event.mode;
    emit(withChange(state(), [&](const auto& kind) { return kind.withMode(mode); }));
    resetAutoPlayNextTimer();
    co_return;
}

QCoro::Task<void> PlaybackControlsBloc::onFavoriteChanged(const PlaybackControlsFavoriteChanged&, Emit&)
{
    // Only its usage event, made with the event.
    co_return;
}

QCoro::Task<void> PlaybackControlsBloc::onIntensityChanged(
    const PlaybackControlsIntensityChanged& event, Emit& emit)
{
    const double intensity = event.intensity;
    // Detached, so the handler does not wait for the value to be recorded.
    startDetached(m_recoverService.recordSlider(QStringLiteral("intensity"), intensity));
    // A copy, because emit replaces the state and the smoothing needs the old levels. Going from
    // 0.2 to 0.6, the copy still says 0.2 after the emit, and its mood is passed as both old and
    // new mood.
    const PlaybackControlsState before = fields();
    emit(withChange(state(), [&](const auto& kind) { return kind.withIntensity(intensity); }));
    smoothLevels(before, before.mood, intensity);
    m_playbackService.sendIntensity(intensity);
    co_return;
}

QCoro::Task<void> PlaybackControlsBloc::onMoodChanged(const PlaybackControlsMoodChanged& event, Emit& emit)
{
    const int mood = event.mood;
    startDetached(m_recoverService.recordSlider(QStringLiteral("mood"), mood));
    const PlaybackControlsState before = fields();
    emit(withChange(state(), [&](const auto& kind) { return kind.withMood(mood); }));
    // Only the mood moves here: from mood 1 to 3 at intensity 0.5, the service gets 1 and 3 for
    // the mood and 0.5 twice for the intensity.
    smoothLevels(before, mood, before.intensity);
    // The mood leaves by two ways, as the win or lose parameter and as a level like the intensity.
    // Both are sent while stopped too, unlike the smoothing.
    m_playbackService.setWinLoseParameterValue(mood);
    m_playbackService.sendMood(static_cast<double>(mood));
    co_return;
}

void PlaybackControlsBloc::smoothLevels(const PlaybackControlsState& before, int mood, double intensity)
{
    // While stopped there is nothing to move; the next selection takes the new levels from the
    // state.
    if (isPlaying()) {
        m_playbackService.smoothIntensityAndMood(
            before.mood, mood, targetFormula(), m_playbackConfig.smoothing(), before.intensity, intensity);
    }
}

QCoro::Task<void> PlaybackControlsBloc::onGlobalIntensityChanged(
    const PlaybackControlsGlobalIntensityChanged& event, Emit&)
{
    if (isPlaying()) {
        m_playbackService.sendGlobalIntensity(event.intensity);
    }
    co_return;
}

// Runs as a subscription callback, outside the event handlers, and only sets marks and schedules.
// States other than a selected scene that is to be applied leave the marks as they are.
void PlaybackControlsBloc::onSceneState(const SceneStates& sceneState)
{
    const auto* selected = std::get_if<SceneSelectedState>(&sceneState);
    if (m_closed || selected == nullptr || !selected->apply || !selected->scene) {
        return;
    }
    const std::optional<QString>& named = selected->scene->parameters().musicAliasProductionCode();
    logSceneMusic(QStringLiteral("SceneSelectedState received: scene=\"") + selected->scene->name()
        + QStringLiteral("\", musicAliasProductionCode=") + named.value_or(QStringLiteral("null")));
    // An empty code counts as no music, just like an absent one.
    const bool namesMusic = named && !named->isEmpty();
    m_isApplyingScene = true;
    // The location selection selects it on its own, a moment later.
    m_sceneLocal = m_repositories.locationRepository()->localAtButtonLocation(
        selected->scene->parameters().buttonIndex());
    if (namesMusic) {
        m_shouldSkipDefaultPlaybackDuringSceneApply = true;
        // Set before the check below starts, because the check compares its answer with this mark.
        m_pendingSceneMusic = named;
        startDetached(checkSceneMusicInstalled(this, life(), *named));
    } else {
        // Otherwise the music of an earlier scene could start under this one.
        m_pendingSceneMusic.reset();
    }
    const std::optional<QString> code = namesMusic ? named : std::nullopt;
    // Leaves 250 ms for the scene's location and situation changes to arrive and take the pending
    // music. A second scene after 100 ms replaces the handle, which cancels the first event, so
    // only the second one arrives, 250 ms after its own selection.
    m_sceneMusicDelay = m_scheduler.schedule(kSceneMusicDelay, [this, code] {
        if (!m_closed) {
            add(PlaybackControlsSceneMusicSelected(code));
        }
    });
}

// Static with an explicit self because it runs detached and may outlast the transport. After the
// wait only the shared life object may be touched until it shows the transport neither closed nor
// destroyed.
QCoro::Task<void> PlaybackControlsBloc::checkSceneMusicInstalled(
    PlaybackControlsBloc* self, std::shared_ptr<const BlocLife> life, QString code)
{
    const QStringList asked { code };
    QCoro::Task<QStringList> check
        = self->m_aliasRepository->filterOutNotExistMusicAliasProductionCodes(asked);
    const QStringList existing = co_await std::move(check);
    if (life->closed || life->destroyed) {
        co_return;
    }
    logSceneMusic(QStringLiteral("Music exists check: input=[") + code + QStringLiteral("], existing=[")
        + existing.join(QStringLiteral(", ")) + QStringLiteral("]"));
    // The comparison protects a newer scene: if the answer is about "A" and "B" is pending by now,
    // nothing is cleared.
    if (existing.isEmpty() && self->m_pendingSceneMusic == code) {
        logSceneMusic(QStringLiteral("Music not on device, cleared pending"));
        self->m_pendingSceneMusic.reset();
        // With the scene's music gone, the playlist's own music may play for the scene's location
        // again.
        self->m_shouldSkipDefaultPlaybackDuringSceneApply = false;
    }
}

// Ends the applying of a scene and plays its music if no location or situation change has done so,
// as when the scene keeps both.
QCoro::Task<void> PlaybackControlsBloc::onSceneMusicSelected(
    const PlaybackControlsSceneMusicSelected& event, Emit& emit)
{
    // Cleared before the wait below, so a location or situation change handled during it is
    // treated as an ordinary one.
    m_isApplyingScene = false;
    m_shouldSkipDefaultPlaybackDuringSceneApply = false;
    m_sceneLocal.reset();
    const std::optional<QString> code = event.musicAliasProductionCode;
    if (code) {
        const QStringList asked { *code };
        QCoro::Task<QStringList> check = m_aliasRepository->filterOutNotExistMusicAliasProductionCodes(asked);
        const QStringList existing = co_await emit.guard(std::move(check));
        if (!existing.contains(*code)) {
            logSceneMusic(QStringLiteral("Music not on device, ignoring scene music"));
            m_pendingSceneMusic.reset();
        }
    }
    // Empty when an earlier change already played the music, when another action dropped it or
    // when the device lacks it. What plays below comes from this mark, while the event's code
    // serves for the installation check.
    if (!m_pendingSceneMusic) {
        co_return;
    }
    // The music stays pending, and the next start takes it through playCurrentMusic.
    if (!isPlaying()) {
        co_return;
    }
    // A scene that names the music already sounding for its location and situation (one just
    // saved from the board, above all) keeps it: selecting it again would start it over.
    if (const std::optional<QString> combat = fields().combat) {
        // The win or lose music goes before the scene's, and it sounds already. A scene that
        // names it has nothing left to play; another scene's music waits, as it would after
        // the combat music was selected again.
        if (m_playbackService.playsForSituation(*combat, fields().situation)) {
            logSceneMusic(QStringLiteral("combat music already playing (unchanged loc/sit): "
                                         "aliasProductionCode=")
                + *combat);
            if (m_pendingSceneMusic == combat) {
                m_pendingSceneMusic.reset();
            }
            co_return;
        }
    } else if (m_playbackService.playsForSituation(*m_pendingSceneMusic, fields().situation)) {
        const QString music = *std::exchange(m_pendingSceneMusic, std::nullopt);
        logSceneMusic(
            QStringLiteral("scene music already playing (unchanged loc/sit): aliasProductionCode=") + music);
        // Does the same bookkeeping as playCurrentMusic for scene music and leaves out only the
        // selection that would restart it.
        clearUpNextSelection();
        m_playlistService.playSceneMusic(music);
        co_return;
    }
    logSceneMusic(QStringLiteral("applying pending scene music (unchanged loc/sit): aliasProductionCode=")
        + *m_pendingSceneMusic);
    // Follows the usual order, so combat music that is set but does not yet play for this
    // situation is selected first, and the scene's music remains pending.
    playCurrentMusic();
}

QCoro::Task<void> PlaybackControlsBloc::onMusicListMusicSelected(
    const PlaybackControlsMusicListMusicSelected& event, Emit&)
{
    clearSceneMarks();
    const QString music = event.musicAliasProductionCode;
    if (!isPlaying()) {
        // Stopped, the pick is only remembered; the next start finds it ahead of the playlist's
        // current entry.
        m_upNextSelection.set(music);
        co_return;
    }
    // Picking the music already shown as next hands it to the playlist service and ends the pick.
    // With "A" shown as next, choosing "A" clears the pick, while choosing "B" makes "B" the new
    // one; both are selected below.
    if (upNextMusicAliasProductionCode() == music) {
        clearUpNextSelection();
        m_playlistService.playSceneMusic(music);
    } else {
        m_upNextSelection.set(music);
    }
    selectMusic(music);
    // Gives the picked music a full period before the playlist advances.
    resetAutoPlayNextTimer();
    co_return;
}

} // namespace sonorell
