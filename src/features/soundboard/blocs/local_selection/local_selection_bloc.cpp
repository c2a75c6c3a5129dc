/*
 * Keeps track of whether no location, one, or a blend of two is selected, and turns each change
 * into commands for a playback pipeline. A handler works on a copy of the current state, queues
 * the command that fits the case if the soundboard is playing, and emits the next state. Intensity
 * and mood changes go past the pipeline: they smooth the layer volumes and set engine parameters
 * directly. Scenes come in as delayed decisive selections, and failures in the pipeline come back
 * as events.
 */
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"

#include "common/blocs/scene/scene_bloc.h"
#include "common/entities/local.h"
#include "common/repositories/asset_metadata/i_location_asset_metadata_repository.h"
#include "common/repositories/situation/i_situation_repository.h"
#include "common/services/local_playback/local_commands.h"
#include "common/services/local_playback/local_playback_command_pipeline.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/extensions/kesa_page_playback_extension.h"
#include "utils/time/periodic_timer.h"

namespace sonorell {

namespace {

// The local must not be null.
QString aliasCode(const std::shared_ptr<Local>& local)
{
    return local->alias().aliasModel().aliasProductionCode();
}

// The mood slider's extremes mean lost (-1) and won (3); every other mood is undecided.
double winLoseValue(int mood)
{
    if (mood == -1) {
        return 0.0;
    }
    if (mood == 3) {
        return 1.0;
    }
    return 0.5;
}

// Settles on one location and takes the playing flag, situation, intensity and mood over from the
// given state.
LocalSelectionDecisiveState decisive(std::shared_ptr<Local> local, const LocalSelectionState& from)
{
    return LocalSelectionDecisiveState(
        std::move(local), from.isPlaying, from.situation, from.intensity, from.mood);
}

// The order of the two matters: the current location is the one that remains when playing starts
// or stops during a blend.
LocalSelectionIndecisiveState indecisive(
    std::shared_ptr<Local> current, std::shared_ptr<Local> next, const LocalSelectionState& from)
{
    return LocalSelectionIndecisiveState(
        std::move(current), std::move(next), from.isPlaying, from.situation, from.intensity, from.mood);
}

} // namespace

QString LocalSelectionDecisiveState::toString() const
{
    return QStringLiteral("LocalSelectionDecisiveState, localAliasPC:") + aliasCode(local)
        + QStringLiteral(", situation:") + situation.displayName();
}

QString LocalSelectionIndecisiveState::toString() const
{
    return QStringLiteral("LocalSelectionIndecisiveState, currentLocalAliasPC:") + aliasCode(currentLocal)
        + QStringLiteral(", nextLocalAliasPC:") + aliasCode(nextLocal) + QStringLiteral(", situation:")
        + situation.displayName();
}

// Works because every kind of state converts to the common base. The reference points into the
// argument, so the caller must keep that state alive; handlers do so with their local copy.
const LocalSelectionState& localSelectionBase(const LocalSelectionStates& state)
{
    return std::visit([](const auto& kind) -> const LocalSelectionState& { return kind; }, state);
}

LocalSelectionSelected::LocalSelectionSelected(std::shared_ptr<Local> selected)
    : local(std::move(selected))
{
    // Uses the member, since the parameter has been moved from, and needs it to be non-null.
    UsageTracker::instance().report(UsageEvent::LocationSelected,
        UsageTrackerData(local->alias().aliasModel().name() + QStringLiteral(" (APC: ") + aliasCode(local)
            + QStringLiteral(")")));
}

LocalSelectionBloc::LocalSelectionBloc(LocalSelectionStates initial,
    std::shared_ptr<ILocationAssetMetadataRepository> repository,
    std::shared_ptr<LocalsPlaybackFactory> playbackFactory, AppPlaybackConfig playbackConfig,
    const StateHolder<SceneStates>& sceneStates, TargetCurves targetCurves,
    std::shared_ptr<const IClock> clock, ITimeoutScheduler& scheduler)
    : Bloc(kTypeName, std::move(initial))
    , m_repository(std::move(repository))
    , m_playbackFactory(std::move(playbackFactory))
    , m_playbackConfig(std::move(playbackConfig))
    , m_targetCurves(std::move(targetCurves))
    , m_scheduler(scheduler)
    , m_smoother(std::move(clock), scheduler)
{
    on<LocalSelectionPlaybackStatePlayed>(&LocalSelectionBloc::onPlayed);
    on<LocalSelectionPlaybackStateStopped>(&LocalSelectionBloc::onStopped);
    on<LocalSelectionSituationChanged>(&LocalSelectionBloc::onSituationChanged);
    on<LocalSelectionIntensityChanged>(&LocalSelectionBloc::onIntensityChanged);
    on<LocalSelectionMoodChanged>(&LocalSelectionBloc::onMoodChanged);
    on<LocalSelectionDecisivelySelected>(&LocalSelectionBloc::onDecisivelySelected);
    on<LocalSelectionIndecisivelySelected>(&LocalSelectionBloc::onIndecisivelySelected);
    on<LocalSelectionExceptionOccurred>(&LocalSelectionBloc::onExceptionOccurred);

    // A scene only schedules a later selection, so this can start before the pipeline below
    // exists.
    m_sceneSubscription = sceneStates.listen([this](const SceneStates& state) { onSceneState(state); });
    // Falls back to the built-in maximum when the configuration gives none.
    const int maximum
        = static_cast<int>(m_playbackConfig.maxAmount().locals().value_or(kDefaultMaximumLocations));
    m_pipeline = std::make_unique<LocalPlaybackCommandPipeline>(
        maximum, std::chrono::milliseconds(indecisiveFade()), m_scheduler);
    // Failures take the way through an event, so that the state is still changed only by handlers.
    // The copy in a shared pointer outlives the stream's reference.
    m_exceptionSubscription
        = m_pipeline->exceptionStream().listen([this](const LocalPlaybackException& exception) {
              add(LocalSelectionExceptionOccurred(std::make_shared<const LocalPlaybackException>(exception)));
          });
}

LocalSelectionBloc::~LocalSelectionBloc()
{
    // An explicit close may have come before; the teardown must not run twice.
    if (!m_closed) {
        close();
    }
}

// Chooses the state to construct the holder with, which is why it works on the repositories passed
// in. Playing always starts as false. A location found for the stored button gives a decisive
// state, otherwise the state is empty; a blend is not restored.
LocalSelectionStates LocalSelectionBloc::initialStateFrom(const RecoverSnapshot& snapshot,
    const ILocationAssetMetadataRepository& locationRepository,
    const ISituationRepository& situationRepository)
{
    const SituationRef situation = situationRepository.situationWithId(snapshot.situation);
    // The sliders and the transport start from the snapshot too; the locations must play what
    // they show.
    if (std::shared_ptr<Local> local = locationRepository.localAtButtonLocation(snapshot.location)) {
        return LocalSelectionDecisiveState(
            std::move(local), false, *situation, snapshot.intensity, snapshot.mood);
    }
    return LocalSelectionEmptyState(false, *situation, snapshot.intensity, snapshot.mood);
}

void LocalSelectionBloc::close()
{
    // Set first, because the delayed scene selection checks it before it adds an event.
    m_closed = true;
    m_sceneDelay.reset();
    // Both subscriptions end before the pipeline is cleared and disposed, so that nothing reported
    // during that turns into an event.
    m_sceneSubscription.cancel();
    m_exceptionSubscription.cancel();
    m_pipeline->clear();
    m_pipeline->dispose();
    m_smoother.cancelTimer();
    Bloc::close();
}

// Used for taps, and also for starting to play and for a change of situation.
int LocalSelectionBloc::decisiveFade() const
{
    return static_cast<int>(m_playbackConfig.decisiveTransitions().duration());
}

// Used for long presses, and handed to the pipeline when it is made.
int LocalSelectionBloc::indecisiveFade() const
{
    return static_cast<int>(m_playbackConfig.indecisiveTransitions().duration());
}

// Makes a command with the arguments that these commands have in common, followed by its own in
// the given order. The getters hold this holder, so a queued command must not run after it is
// gone; close clears the pipeline for that.
template <typename Command, typename... Args>
std::shared_ptr<Command> LocalSelectionBloc::selection(int fadeTime, Args&&... args) const
{
    // Read when the command runs, not when it is made.
    const LocalSelection::MoodGetter mood = [this] { return localSelectionBase(state()).mood; };
    const LocalSelection::IntensityGetter intensity
        = [this] { return localSelectionBase(state()).intensity; };
    return std::make_shared<Command>(
        fadeTime, mood, intensity, m_targetCurves, m_playbackFactory, std::forward<Args>(args)...);
}

void LocalSelectionBloc::addCommand(std::shared_ptr<ICommand> command)
{
    m_pipeline->add(std::move(command));
}

QCoro::Task<void> LocalSelectionBloc::onDecisivelySelected(
    const LocalSelectionDecisivelySelected& event, Emit& emit)
{
    selectLocal(event.local, true, emit);
    co_return;
}

QCoro::Task<void> LocalSelectionBloc::onIndecisivelySelected(
    const LocalSelectionIndecisivelySelected& event, Emit& emit)
{
    selectLocal(event.local, false, emit);
    co_return;
}

namespace {

// Ends a blend on one of its two locations.
template <typename KeepCurrent, typename KeepNext>
std::shared_ptr<ICommand> endBlend(const std::shared_ptr<Local>& kept,
    const LocalSelectionIndecisiveState& blend, const Situation& situation, int fade)
{
    // Anything but the current location is taken as the next one, so the caller must have checked
    // that the kept location is one of the two.
    if (kept == blend.currentLocal) {
        return std::make_shared<KeepCurrent>(blend.currentLocal, blend.nextLocal, situation, fade);
    }
    return std::make_shared<KeepNext>(blend.currentLocal, blend.nextLocal, situation, fade);
}

} // namespace

// A tap (decisive) and a long press (indecisive) meet the same cases: nothing playing, one
// location, or a blend of two. They differ in the fade, the command, and in that a long press
// onto another location blends instead of changing.
void LocalSelectionBloc::selectLocal(const std::shared_ptr<Local>& local, bool decisively, Emit& emit)
{
    // A copy, since the base, the situation and the blend below are references into it and must
    // stay valid when a new state is emitted.
    const LocalSelectionStates current = state();
    const LocalSelectionState& base = localSelectionBase(current);
    // While stopped only the choice is stored, and a long press counts like a tap, so no blend
    // arises here. The command follows in onPlayed.
    if (!base.isPlaying) {
        emit(decisive(local, base));
        return;
    }
    const int fade = decisively ? decisiveFade() : indecisiveFade();
    const Situation& situation = base.situation;
    // There is nothing to blend with yet, so a long press also ends with one location; only its
    // fade differs.
    if (std::holds_alternative<LocalSelectionEmptyState>(current)) {
        addCommand(selection<SelectLocal>(fade, local, situation));
        emit(decisive(local, base));
    } else if (const auto* one = std::get_if<LocalSelectionDecisiveState>(&current)) {
        // With A playing, a tap on B leads to B alone, and a long press on B leads to a blend with
        // A as current and B as next.
        if (decisively) {
            addCommand(selection<ChangeLocal>(fade, one->local, local, situation));
            emit(decisive(local, base));
        } else {
            addCommand(selection<IndecisivelySelectLocal>(fade, one->local, local, situation));
            emit(indecisive(one->local, local, base));
        }
    } else {
        const auto& blend = std::get<LocalSelectionIndecisiveState>(current);
        // Choosing either half of the blend ends it on that half, for a tap and a long press
        // alike.
        if (local == blend.currentLocal || local == blend.nextLocal) {
            addCommand(decisively ? endBlend<DecisivelySelectCurrentLocal, DecisivelySelectNextLocal>(
                           local, blend, situation, fade)
                                  : endBlend<IndecisivelySelectCurrentLocal, IndecisivelySelectNextLocal>(
                                      local, blend, situation, fade));
            emit(decisive(local, base));
        } else if (decisively) {
            // A third location is involved, so the command gets both halves of the blend as well
            // as the new one.
            addCommand(selection<DecisivelySelectAnotherLocal>(
                fade, blend.currentLocal, blend.nextLocal, local, situation, m_scheduler));
            emit(decisive(local, base));
        } else {
            addCommand(selection<IndecisivelySelectAnotherLocal>(
                fade, blend.currentLocal, blend.nextLocal, local, situation, m_scheduler));
            // The current location stays and the new one takes the place of the next: from a blend
            // of A and B, a long press on C gives A and C.
            emit(indecisive(blend.currentLocal, local, base));
        }
    }
}

QCoro::Task<void> LocalSelectionBloc::onSituationChanged(
    const LocalSelectionSituationChanged& event, Emit& emit)
{
    const LocalSelectionStates current = state();
    const LocalSelectionState& base = localSelectionBase(current);
    if (base.isPlaying) {
        const int fade = decisiveFade();
        // Takes the old and the new situation by value of this moment, since the mood and
        // intensity getters of the command do not cover the situation.
        const auto change = [&](const std::shared_ptr<Local>& local, double volume) {
            addCommand(selection<LocalChangeSituation>(fade, local, base.situation, event.situation, volume));
        };
        if (const auto* one = std::get_if<LocalSelectionDecisiveState>(&current)) {
            // A location that plays alone goes on at full volume. In the empty state there is
            // nothing to change and only the state moves on.
            change(one->local, 1.0);
        } else if (const auto* blend = std::get_if<LocalSelectionIndecisiveState>(&current)) {
            // The blend goes on in the new situation: both at half volume.
            change(blend->currentLocal, 0.5);
            change(blend->nextLocal, 0.5);
        }
    }
    // The return type is spelled out because std::visit needs the same type from every
    // alternative, and each kind's result converts to the variant.
    emit(std::visit(
        [&](const auto& kind) -> LocalSelectionStates { return kind.withSituation(event.situation); },
        current));
    co_return;
}

QCoro::Task<void> LocalSelectionBloc::onIntensityChanged(
    const LocalSelectionIntensityChanged& event, Emit& emit)
{
    const LocalSelectionStates current = state();
    const LocalSelectionState& base = localSelectionBase(current);
    if (base.isPlaying) {
        // The mood is the same at both ends, so only the intensity moves the volumes. The old
        // value comes from the copied state.
        smoothLevels(base.mood, base.mood, base.intensity, event.intensity);
        // The engine parameter goes only to the playbacks of the selected locations in the current
        // situation, while the smoothing above reaches every playback that has not stopped.
        for (const std::shared_ptr<KesaPagePlayback>& playback : currentPlaybacks()) {
            setSoundBoardIntensityParameterValue(*playback, event.intensity);
        }
    }
    // Emitted while stopped too, so that the next command reads the new intensity.
    emit(std::visit(
        [&](const auto& kind) -> LocalSelectionStates { return kind.withIntensity(event.intensity); },
        current));
    co_return;
}

QCoro::Task<void> LocalSelectionBloc::onMoodChanged(const LocalSelectionMoodChanged& event, Emit& emit)
{
    const LocalSelectionStates current = state();
    const LocalSelectionState& base = localSelectionBase(current);
    if (base.isPlaying) {
        // Mood 3 gives 1.0 and mood -1 gives 0.0. The value is sent beside the mood itself, as a
        // parameter of its own.
        const double winLose = winLoseValue(event.mood);
        // Here the intensity is held and the mood moves, the reverse of onIntensityChanged.
        smoothLevels(base.mood, event.mood, base.intensity, base.intensity);
        for (const std::shared_ptr<KesaPagePlayback>& playback : currentPlaybacks()) {
            setSoundboardWinLoseParameterValue(*playback, winLose);
            setSoundBoardMoodParameterValue(*playback, event.mood);
            setSoundBoardIntensityParameterValue(*playback, base.intensity);
        }
    }
    emit(std::visit(
        [&](const auto& kind) -> LocalSelectionStates { return kind.withMood(event.mood); }, current));
    co_return;
}

// The playbacks of the one or two selected locations in the state's situation. A location without
// a playback for it is left out, so the list can be empty even while playing, for example before a
// queued command has made one.
QList<std::shared_ptr<KesaPagePlayback>> LocalSelectionBloc::currentPlaybacks() const
{
    const LocalSelectionStates& current = state();
    const QString situationId = localSelectionBase(current).situation.id();
    QList<std::shared_ptr<Local>> locals;
    if (const auto* one = std::get_if<LocalSelectionDecisiveState>(&current)) {
        locals << one->local;
    } else if (const auto* blend = std::get_if<LocalSelectionIndecisiveState>(&current)) {
        locals << blend->currentLocal << blend->nextLocal;
    }
    QList<std::shared_ptr<KesaPagePlayback>> playbacks;
    for (const std::shared_ptr<Local>& local : locals) {
        if (std::shared_ptr<KesaPagePlayback> playback = local->playback(situationId)) {
            playbacks << std::move(playback);
        }
    }
    return playbacks;
}

// Moves the layer volumes of all live playbacks from the balance at the old mood and intensity to
// that at the new ones. It goes over the whole repository, because a location that is no longer
// selected may still be sounding.
void LocalSelectionBloc::smoothLevels(int fromMood, int toMood, double fromIntensity, double toIntensity)
{
    // The current situation also for a playback of another one that still fades out.
    const Situation situation = localSelectionBase(state()).situation;
    const Formula& curve = m_targetCurves.locals();
    for (const std::shared_ptr<Local>& local : m_repository->locals()) {
        for (const std::shared_ptr<KesaPagePlayback>& playback : local->allPlaybacks()) {
            // Validity is checked first, so the state of an invalid playback is not asked for.
            // Stopped ones have no volume left to move.
            if (!playback->isValid() || playback->state() == KesaPlaybackState::stopped) {
                continue;
            }
            const QList<double> targets
                = local->calculateBalancedLayerVolumes(situation, toMood, curve, toIntensity);
            // The start is computed with the same situation and curve as the target, so the two
            // lists differ only through mood and intensity.
            m_smoother.resetSmoothee(playback, targets, [&] {
                return local->calculateBalancedLayerVolumes(situation, fromMood, curve, fromIntensity);
            });
        }
    }
    const AppPlaybackSmoothingConfig& smoothing = m_playbackConfig.smoothing();
    m_smoother.scheduleTimer(std::chrono::milliseconds(smoothing.duration()),
        PeriodicTimer::configuredInterval(std::chrono::milliseconds(smoothing.interval()),
            std::chrono::milliseconds(PlaybackDefaults::smoothingInterval),
            QStringLiteral("smoothing.interval")));
}

// Starts what was chosen while stopped. In the empty state only the flag is set, and the first
// selection then queues its own command.
QCoro::Task<void> LocalSelectionBloc::onPlayed(const LocalSelectionPlaybackStatePlayed& /*event*/, Emit& emit)
{
    const LocalSelectionStates current = state();
    const LocalSelectionState& base = localSelectionBase(current);
    if (const auto* one = std::get_if<LocalSelectionDecisiveState>(&current)) {
        addCommand(selection<SelectLocal>(decisiveFade(), one->local, base.situation));
        emit(one->withPlayingState(true));
    } else if (const auto* blend = std::get_if<LocalSelectionIndecisiveState>(&current)) {
        // A blend is not taken up again: it comes down to its current location, as in onStopped.
        addCommand(selection<SelectLocal>(decisiveFade(), blend->currentLocal, base.situation));
        emit(decisive(blend->currentLocal, base).withPlayingState(true));
    } else {
        emit(std::get<LocalSelectionEmptyState>(current).withPlayingState(true));
    }
    co_return;
}

QCoro::Task<void> LocalSelectionBloc::onStopped(
    const LocalSelectionPlaybackStateStopped& /*event*/, Emit& emit)
{
    const LocalSelectionStates current = state();
    // The flag goes out before the smoothing and the pipeline are ended, so the state already says
    // stopped when that happens.
    emit(std::visit(
        [](const auto& kind) -> LocalSelectionStates { return kind.withPlayingState(false); }, current));
    // Otherwise a running smoothing would go on moving volumes after the stop.
    m_smoother.cancelTimer();
    m_pipeline->clear();
    if (const auto* blend = std::get_if<LocalSelectionIndecisiveState>(&current)) {
        // Built from the copy taken before the stop, where the playing flag may still be true, so
        // it has to be cleared again here. For a blend the listeners can thus get two states in a
        // row.
        emit(decisive(blend->currentLocal, *blend).withPlayingState(false));
    }
    co_return;
}

QCoro::Task<void> LocalSelectionBloc::onExceptionOccurred(
    const LocalSelectionExceptionOccurred& event, Emit& emit)
{
    // The exception is only put on the current state; no command is queued in answer to it.
    emit(std::visit(
        [&](const auto& kind) -> LocalSelectionStates { return kind.withException(event.exception); },
        state()));
    co_return;
}

void LocalSelectionBloc::onSceneState(const SceneStates& sceneState)
{
    const auto* selected = std::get_if<SceneSelectedState>(&sceneState);
    // Scene states that are not a selection to apply, or that carry no scene, leave the location
    // alone.
    if (selected == nullptr || !selected->apply || !selected->scene) {
        return;
    }
    const int buttonIndex = selected->scene->parameters().buttonIndex();
    std::shared_ptr<Local> match;
    for (const std::shared_ptr<Local>& local : m_repository->locals()) {
        // The first location with the scene's button wins. If none has it, the selection stays as
        // it is.
        if (local->config().buttonIndex() == buttonIndex) {
            match = local;
            break;
        }
    }
    if (!match) {
        return;
    }
    // Selecting the location that already plays alone would cut it and start it over.
    if (const auto* one = std::get_if<LocalSelectionDecisiveState>(&state()); one && one->local == match) {
        // Drops a selection still waiting from an earlier scene, which would otherwise switch away
        // from the location this scene wants.
        m_sceneDelay.reset();
        return;
    }
    // Storing the new delay lets go of one still pending, so after quick scene changes the last
    // scene decides. The location is captured by value and stays alive until the delay has run.
    m_sceneDelay = m_scheduler.schedule(kSceneDelay, [this, match] {
        if (!m_closed) {
            add(LocalSelectionDecisivelySelected(match));
        }
    });
}

} // namespace sonorell
