/*
 * Starts, balances and releases the playbacks of the selected globals while the soundboard plays.
 * A recover snapshot and applied scenes come in as the same events that other callers add, and the
 * handlers turn them into new states. While playing, handlers start playbacks with selectGlobal,
 * let them go with unselectGlobal, and then set the layer volumes. The balance is computed over
 * the selection in the state, so a changed selection must be emitted before the volumes are
 * applied. A detached watch per started playback destroys it after its stop and takes it out of
 * the state.
 */
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"

#include "common/entities/global.h"
#include "common/repositories/asset_metadata/i_global_asset_metadata_repository.h"
#include "common/services/playback_factory/globals_playback_factory.h"
#include "common/services/recover/recover_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "engine_binding/playback/wait_for_playback_state.h"
#include "features/soundboard/extensions/kesa_page_playback_extension.h"
#include "utils/logger/logger.h"
#include "utils/time/periodic_timer.h"

#include <QUuid>

#include <cmath>

namespace sonorell {

namespace {

// Marks a layer index that the global does not have.
constexpr double kMissingLayer = -1.0;

// The key by which a global is matched to the codes of a snapshot or a scene, and under which its
// selection is recorded. The global must not be null.
QString aliasCode(const std::shared_ptr<Global>& global)
{
    return global->alias().aliasModel().aliasProductionCode();
}

QString usageText(const std::shared_ptr<Global>& global)
{
    return global->alias().aliasModel().name() + QStringLiteral(" (APC:") + aliasCode(global)
        + QStringLiteral(")");
}

} // namespace

GlobalSelectionState GlobalSelectionState::initial(double intensity)
{
    GlobalSelectionState state;
    state.m_intensity = intensity;
    return state;
}

// Compares pointers, so another Global object with the same alias code does not count as selected.
bool GlobalSelectionState::isSelected(const std::shared_ptr<Global>& global) const
{
    return m_selectedGlobals.contains(global);
}

GlobalSelectionState GlobalSelectionState::withGlobal(std::shared_ptr<Global> global) const
{
    GlobalSelectionState next = *this;
    // Makes room before the append, so a full list of 16 stays at 16: the oldest entry leaves and
    // the new one goes to the end.
    if (next.m_selectedGlobals.size() >= kMaximumGlobals) {
        next.m_selectedGlobals.removeFirst();
    }
    next.m_selectedGlobals.append(std::move(global));
    return next;
}

GlobalSelectionState GlobalSelectionState::withoutGlobal(const std::shared_ptr<Global>& global) const
{
    GlobalSelectionState next = *this;
    // Leaves the list as it is when the global is not in it. Playbacks already started stay in the
    // state until their stop.
    next.m_selectedGlobals.removeAll(global);
    return next;
}

GlobalSelectionState GlobalSelectionState::withGlobals(const QList<std::shared_ptr<Global>>& globals) const
{
    GlobalSelectionState next = *this;
    // The surplus is cut at the end here, unlike in withGlobal: of 18 globals the last two are
    // left out.
    next.m_selectedGlobals = globals.mid(0, kMaximumGlobals);
    return next;
}

GlobalSelectionState GlobalSelectionState::withIntensity(double intensity) const
{
    GlobalSelectionState next = *this;
    next.m_intensity = intensity;
    return next;
}

GlobalSelectionState GlobalSelectionState::withPlayingState(bool playing) const
{
    GlobalSelectionState next = *this;
    next.m_isPlaying = playing;
    return next;
}

GlobalSelectionState GlobalSelectionState::withPlayback(std::shared_ptr<KesaPagePlayback> playback) const
{
    GlobalSelectionState next = *this;
    // Playbacks are kept apart from the selection, since one that was let go goes on existing
    // until it has stopped.
    next.m_playingPlaybacks.append(std::move(playback));
    return next;
}

GlobalSelectionState GlobalSelectionState::withoutPlayback(
    const std::shared_ptr<KesaPagePlayback>& playback) const
{
    GlobalSelectionState next = *this;
    next.m_playingPlaybacks.removeAll(playback);
    return next;
}

QString GlobalSelectionState::toString() const
{
    QString text = QStringLiteral("GlobalSelectionState, selectedGlobals:");
    for (const std::shared_ptr<Global>& global : m_selectedGlobals) {
        text += QStringLiteral(", ") + global->alias().aliasModel().name();
    }
    return text;
}

GlobalSelectionGlobalSelected::GlobalSelectionGlobalSelected(std::shared_ptr<Global> selected)
    : global(std::move(selected))
{
    // Reads the member, because the parameter has been moved from by now.
    UsageTracker::instance().report(UsageEvent::GlobalSelected, UsageTrackerData(usageText(global)));
}

GlobalSelectionGlobalUnselected::GlobalSelectionGlobalUnselected(std::shared_ptr<Global> unselected)
    : global(std::move(unselected))
{
    UsageTracker::instance().report(UsageEvent::GlobalUnselected, UsageTrackerData(usageText(global)));
}

GlobalSelectionGlobalsSelected::GlobalSelectionGlobalsSelected(QList<std::shared_ptr<Global>> selected)
    : globals(std::move(selected))
{
    QStringList codes;
    for (const std::shared_ptr<Global>& global : globals) {
        codes << aliasCode(global);
    }
    // Codes A and B give "Ids: [A, B]". Restoring a snapshot and applying a scene make this event
    // too, so both are reported like a selection by hand.
    UsageTracker::instance().report(UsageEvent::GlobalSelected,
        UsageTrackerData(QStringLiteral("Ids: [") + codes.join(QStringLiteral(", ")) + QStringLiteral("]")));
}

GlobalSelectionBloc::GlobalSelectionBloc(std::shared_ptr<IGlobalAssetMetadataRepository> repository,
    std::shared_ptr<GlobalsPlaybackFactory> playbackFactory, AppPlaybackConfig playbackConfig,
    TargetCurves targetCurves, RecoverService& recoverService, const RecoverSnapshot& snapshot,
    const StateHolder<SceneStates>& sceneStates, std::shared_ptr<const IClock> clock,
    ITimeoutScheduler& scheduler)
    : Bloc(kTypeName, GlobalSelectionState::initial(snapshot.globalAmbienceIntensity))
    , m_repository(std::move(repository))
    , m_playbackFactory(std::move(playbackFactory))
    , m_playbackConfig(std::move(playbackConfig))
    , m_targetCurves(std::move(targetCurves))
    , m_recoverService(recoverService)
    , m_smoother(std::move(clock), scheduler)
{
    // The handlers are registered first, because the restored selection and the scene subscription
    // below both add events.
    on<GlobalSelectionPlaybackStateChanged>(&GlobalSelectionBloc::onPlaybackStateChanged);
    on<GlobalSelectionGlobalIntensityChanged>(&GlobalSelectionBloc::onIntensityChanged);
    on<GlobalSelectionGlobalSelected>(&GlobalSelectionBloc::onGlobalSelected);
    on<GlobalSelectionGlobalUnselected>(&GlobalSelectionBloc::onGlobalUnselected);
    on<GlobalSelectionGlobalsSelected>(&GlobalSelectionBloc::onGlobalsSelected);

    QList<std::shared_ptr<Global>> restored;
    // Empty codes and codes without a loaded global are passed over, so a snapshot can be restored
    // in part.
    for (const QString& code : snapshot.globals) {
        if (code.isEmpty()) {
            continue;
        }
        if (std::shared_ptr<Global> global = loadedGlobal(code)) {
            restored << std::move(global);
        }
    }
    // The initial state is not playing, and the handler starts playbacks only while playing; until
    // then this just fills the selection.
    if (!restored.isEmpty()) {
        add(GlobalSelectionGlobalsSelected(std::move(restored)));
    }
    m_sceneSubscription = sceneStates.listen([this](const SceneStates& state) { onSceneState(state); });
}

GlobalSelectionBloc::~GlobalSelectionBloc()
{
    *m_alive = false;
    if (!m_closed) {
        close();
    }
}

void GlobalSelectionBloc::close()
{
    // Set before the rest, so that a scene state or a playback stop that still arrives is ignored
    // while the holder shuts down.
    m_closed = true;
    m_sceneSubscription.cancel();
    m_smoother.cancelTimer();
    Bloc::close();
}

// Gives the first loaded global with this code, or null when there is none. Callers must check for
// null.
std::shared_ptr<Global> GlobalSelectionBloc::loadedGlobal(const QString& aliasProductionCode) const
{
    for (const std::shared_ptr<Global>& global : m_repository->globals()) {
        if (aliasCode(global) == aliasProductionCode) {
            return global;
        }
    }
    return nullptr;
}

void GlobalSelectionBloc::onSceneState(const SceneStates& sceneState)
{
    const auto* selected = std::get_if<SceneSelectedState>(&sceneState);
    // Only a selected scene that is marked to be applied and really carries a scene changes the
    // globals.
    if (m_closed || selected == nullptr || !selected->apply || !selected->scene) {
        return;
    }
    const auto& parameters = selected->scene->parameters();
    QList<std::shared_ptr<Global>> globals;
    for (const QString& code : parameters.globalsProductionCodes()) {
        if (code.isEmpty()) {
            continue;
        }
        std::shared_ptr<Global> global = loadedGlobal(code);
        // Each global is taken once: the codes A, "", A, B give A, B. Without this check a
        // repeated code would start two playbacks of one global.
        if (global && !globals.contains(global)) {
            globals << std::move(global);
        }
    }
    // Added even when the list is empty, so that a scene without globals switches the current ones
    // off. It goes before the intensity, whose handler works on the globals that the state then
    // holds.
    add(GlobalSelectionGlobalsSelected(std::move(globals)));
    add(GlobalSelectionGlobalIntensityChanged(parameters.globalsIntensity()));
}

// Starts a new playback for the global; callers do this only while playing. When the factory gives
// none, the global stays selected without sound, and later volume changes pass over it.
void GlobalSelectionBloc::selectGlobal(const std::shared_ptr<Global>& global, Emit& emit)
{
    std::shared_ptr<KesaPagePlayback> playback
        = m_playbackFactory->createPlayback(QUuid(global->pageUuid().uuid()));
    if (!playback) {
        return;
    }
    // The current playback is the one that volume and intensity changes reach. The list beside it
    // also holds earlier playbacks of this global that have not stopped yet.
    global->setPlayback(playback);
    global->playbacks().append(playback);
    // The slider's value reaches the engine only when it moves; a page that starts later, or
    // after a restart, must not play its own default.
    setSoundBoardGlobalIntensityParameterValue(*playback, state().intensity());
    playback->selectAdaptive(false);
    Logger().at(kTypeName).log(QStringLiteral("[selectAdaptive] ") + QString::number(playback->handle()));
    // Replaces the state in the middle of the caller's work, so a caller must not loop over a
    // reference into the state while calling this.
    emit(state().withPlayback(playback));
    // Detached, since the handler must not wait for a stop that may come much later.
    startDetached(destroyWhenStopped(global, playback));
}

// Waits for the playback's stop and then cleans up after it. The arguments are taken by value, so
// that the coroutine keeps the global and the playback alive while it is suspended.
QCoro::Task<void> GlobalSelectionBloc::destroyWhenStopped(
    std::shared_ptr<Global> global, std::shared_ptr<KesaPagePlayback> playback)
{
    // Copied before the first suspension; afterwards this holder may be gone, and m_alive with it.
    const std::shared_ptr<bool> alive = m_alive;
    const bool stopped = co_await waitForPlaybackState(*playback, KesaPlaybackState::stopped);
    // An invalid playback never reports its stop; its page or stack went, and the engine with it.
    if (stopped) {
        playback->destroy();
    }
    global->playbacks().removeAll(playback);
    // The global may have been selected again in the meantime. If P1 was let go and P2 started
    // before P1 stopped, the stop of P1 must leave P2 in place.
    if (global->playback() == playback) {
        global->setPlayback(nullptr);
    }
    // Without this the volume controls would count the global corner for ever.
    if (*alive && !m_closed && state().playingPlaybacks().contains(playback)) {
        publish(state().withoutPlayback(playback));
    }
}

// Lets the current playback go without destroying it; the watch from selectGlobal does that after
// the stop. Until then it stays in the state's playing playbacks.
void GlobalSelectionBloc::unselectGlobal(const std::shared_ptr<Global>& global)
{
    const std::shared_ptr<KesaPagePlayback> playback = global->playback();
    if (!playback) {
        return;
    }
    playback->unSelectAdaptive();
    Logger().at(kTypeName).log(QStringLiteral("[unSelectAdaptive] ") + QString::number(playback->handle()));
    // From here on the volume and intensity changes pass this global over.
    global->setPlayback(nullptr);
}

QList<QList<double>> GlobalSelectionBloc::balancedLayerVolumes(double intensity) const
{
    // The loudness of the globals is added as the root of the sum of squares. With layer sums 0.6
    // and 0.8 the total is sqrt(0.36 + 0.64) = 1.0; for a target of 0.5 the factor k is 0.5, the
    // sums become 0.3 and 0.4, and their total is 0.5.
    const double target = m_targetCurves.globals().evaluate(intensity);
    QList<QList<double>> volumes;
    double squares = 0.0;
    for (const std::shared_ptr<Global>& global : state().selectedGlobals()) {
        QList<double> layers = global->calculateBalancedLayerVolumes(intensity, target);
        double sum = 0.0;
        for (double volume : layers) {
            // The marker must not enter the sum, or a missing layer would make its global seem
            // quieter.
            if (volume != kMissingLayer) {
                sum += volume;
            }
        }
        squares += sum * sum;
        volumes << std::move(layers);
    }
    double total = std::sqrt(squares);
    // With nothing selected or all layers silent the total is zero. The small value avoids a
    // division by zero, and silent layers stay at zero whatever k is.
    if (total == 0.0) {
        total = 0.01;
    }
    const double k = target / total;
    for (QList<double>& layers : volumes) {
        for (double& volume : layers) {
            // Scaling the marker would turn -1 into another number, and the callers would no
            // longer recognise a missing layer.
            if (volume != kMissingLayer) {
                volume *= k;
            }
        }
    }
    return volumes;
}

// Sets the volumes at once, without smoothing, for the current intensity. The lists of volumes and
// of globals have the same order, so one index serves both.
void GlobalSelectionBloc::applyBalancedLayerVolumes()
{
    const QList<QList<double>> volumes = balancedLayerVolumes(state().intensity());
    const QList<std::shared_ptr<Global>>& globals = state().selectedGlobals();
    for (qsizetype i = 0; i < globals.size() && i < volumes.size(); ++i) {
        const std::shared_ptr<KesaPagePlayback>& playback = globals[i]->playback();
        if (!playback) {
            continue;
        }
        for (qsizetype layer = 0; layer < volumes[i].size(); ++layer) {
            if (volumes[i][layer] != kMissingLayer) {
                playback->setLayerVolume(static_cast<std::uint32_t>(layer), volumes[i][layer]);
            }
        }
    }
}

// Moves the volumes of the current globals from their balance at the old intensity to that at the
// new one. Both ends come from the same curve, so the start is computed and not read from the
// engine.
void GlobalSelectionBloc::smoothIntensity(double from, double to)
{
    const QList<QList<double>> targets = balancedLayerVolumes(to);
    const QList<std::shared_ptr<Global>> globals = state().selectedGlobals();
    for (qsizetype i = 0; i < globals.size() && i < targets.size(); ++i) {
        const std::shared_ptr<KesaPagePlayback>& playback = globals[i]->playback();
        if (!playback) {
            continue;
        }
        // The start volumes are balanced over the selection held when the callback runs, so the
        // index is checked again; a global past its end gives an empty list.
        m_smoother.resetSmoothee(playback, targets[i], [this, from, i] {
            const QList<QList<double>> start = balancedLayerVolumes(from);
            return i < start.size() ? start[i] : QList<double>();
        });
    }
    const AppPlaybackSmoothingConfig& smoothing = m_playbackConfig.smoothing();
    m_smoother.scheduleTimer(std::chrono::milliseconds(smoothing.duration()),
        PeriodicTimer::configuredInterval(std::chrono::milliseconds(smoothing.interval()),
            std::chrono::milliseconds(PlaybackDefaults::smoothingInterval),
            QStringLiteral("smoothing.interval")));
}

void GlobalSelectionBloc::record(bool selected, const std::shared_ptr<Global>& global)
{
    // Detached, so that a selection does not wait for the recover service.
    startDetached(m_recoverService.recordSelection(selected, aliasCode(global)));
}

QCoro::Task<void> GlobalSelectionBloc::onPlaybackStateChanged(
    const GlobalSelectionPlaybackStateChanged& event, Emit& emit)
{
    // A repeated "playing" would otherwise start a second playback for every selected global.
    if (event.playing == state().isPlaying()) {
        co_return;
    }
    emit(state().withPlayingState(event.playing));
    if (!event.playing) {
        // The media pause of the music transport fades the playbacks out.
        m_smoother.cancelTimer();
        co_return;
    }
    // A copy, because selectGlobal emits a new state on each turn of the loop.
    const QList<std::shared_ptr<Global>> globals = state().selectedGlobals();
    for (const std::shared_ptr<Global>& global : globals) {
        selectGlobal(global, emit);
    }
    // Comes after the loop, when all the new playbacks exist and can take their volumes.
    applyBalancedLayerVolumes();
}

QCoro::Task<void> GlobalSelectionBloc::onIntensityChanged(
    const GlobalSelectionGlobalIntensityChanged& event, Emit& emit)
{
    // Read before the emit, which overwrites it; the smoothing needs it as its start.
    const double old = state().intensity();
    emit(state().withIntensity(event.intensity));
    // While stopped, storing the value is enough: selectGlobal hands it to each playback that
    // starts.
    if (!state().isPlaying()) {
        co_return;
    }
    smoothIntensity(old, event.intensity);
    for (const std::shared_ptr<Global>& global : state().selectedGlobals()) {
        if (const std::shared_ptr<KesaPagePlayback>& playback = global->playback()) {
            // The engine parameter jumps to the new value at once; only the layer volumes are
            // smoothed.
            setSoundBoardGlobalIntensityParameterValue(*playback, event.intensity);
        }
    }
}

QCoro::Task<void> GlobalSelectionBloc::onGlobalSelected(
    const GlobalSelectionGlobalSelected& event, Emit& emit)
{
    const GlobalSelectionState before = state();
    std::shared_ptr<Global> dropped;
    if (before.selectedGlobals().size() >= GlobalSelectionState::kMaximumGlobals) {
        // Must pick the same entry that withGlobal removes, since this is the one whose playback
        // is let go and which is recorded as unselected. With 16 selected, a seventeenth drops the
        // first.
        dropped = before.selectedGlobals().first();
    }
    // Emitted before the volumes are applied, so that the balance counts the new global and no
    // longer the dropped one.
    emit(before.withGlobal(event.global));
    const bool playing = state().isPlaying();
    if (dropped) {
        if (playing) {
            unselectGlobal(dropped);
        }
        record(false, dropped);
    }
    if (playing) {
        selectGlobal(event.global, emit);
        applyBalancedLayerVolumes();
    }
    record(true, event.global);
    co_return;
}

QCoro::Task<void> GlobalSelectionBloc::onGlobalUnselected(
    const GlobalSelectionGlobalUnselected& event, Emit& emit)
{
    emit(state().withoutGlobal(event.global));
    if (state().isPlaying()) {
        unselectGlobal(event.global);
        // The remaining globals take over the whole target. If one with layer sum 0.6 leaves one
        // with 0.8, at a target of 0.5 the latter rises from 0.4 to 0.5.
        applyBalancedLayerVolumes();
    }
    record(false, event.global);
    co_return;
}

QCoro::Task<void> GlobalSelectionBloc::onGlobalsSelected(
    const GlobalSelectionGlobalsSelected& event, Emit& emit)
{
    // The same cut as in withGlobals, so that no playback starts for a global that the state will
    // not hold.
    const QList<std::shared_ptr<Global>> list = event.globals.mid(0, GlobalSelectionState::kMaximumGlobals);
    const QList<std::shared_ptr<Global>> selected = state().selectedGlobals();
    QList<std::shared_ptr<Global>> removed;
    QList<std::shared_ptr<Global>> added;
    // Only the difference is acted on, so globals in both lists play on without a break. From A,
    // B, C to B, C, D, only A is let go and only D starts.
    for (const std::shared_ptr<Global>& global : selected) {
        if (!list.contains(global)) {
            removed << global;
        }
    }
    for (const std::shared_ptr<Global>& global : list) {
        if (!selected.contains(global)) {
            added << global;
        }
    }
    if (state().isPlaying()) {
        for (const std::shared_ptr<Global>& global : removed) {
            unselectGlobal(global);
        }
        for (const std::shared_ptr<Global>& global : added) {
            selectGlobal(global, emit);
        }
    }
    for (const std::shared_ptr<Global>& global : removed) {
        record(false, global);
    }
    for (const std::shared_ptr<Global>& global : added) {
        record(true, global);
    }
    // Built on the state as it is now, which already holds the playbacks that selectGlobal emitted
    // above. A state copied before the loops would lose them.
    emit(state().withGlobals(list));
    // Balanced over the new selection, which the state holds only now.
    if (state().isPlaying()) {
        applyBalancedLayerVolumes();
    }
    co_return;
}

} // namespace sonorell
