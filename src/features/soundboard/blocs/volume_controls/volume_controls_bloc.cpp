/*
 * Computes the volumes of the engine's music, location, global and sound stacks from the mixer,
 * sound and main volumes. Handlers publish the changed state first and then queue
 * VolumeControlsStackVolumeUpdated, whose handler reads that state and works out three balanced
 * targets. It ramps from the previous targets to the new ones, or sets them at once after playback
 * starts, and stores them in previousState for the next ramp. The sound stack takes no part in
 * balance or ramps and is set directly. An applied scene enters as an ordinary mixer event.
 */
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"

#include "common/services/usage_tracking/usage_tracker.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "features/soundboard/utils/volume_factors.h"
#include "utils/logger/logger.h"
#include "utils/time/periodic_timer.h"

#include <cmath>

namespace sonorell {

namespace {

// These names go to the stack factory exactly as spelled here, with "locals" in lower case.
constexpr const char* kMusicStack = "Music";
constexpr const char* kLocalsStack = "locals";
constexpr const char* kGlobalsStack = "Globals";
constexpr const char* kSoundsStack = "Sounds";

// More than one unit in the last place apart.
bool moved(double from, double to)
{
    // nextafter steps from the old value towards the new one, so a single test covers both
    // directions. A difference of one step counts as rounding and starts no ramp.
    return to != from && to != std::nextafter(from, to);
}

std::chrono::milliseconds stackVolumeInterval(const AppPlaybackConfig& config)
{
    return PeriodicTimer::configuredInterval(std::chrono::milliseconds(config.stackVolume().interval()),
        std::chrono::milliseconds(PlaybackDefaults::stackVolumeInterval),
        QStringLiteral("stackVolume.interval"));
}

} // namespace

VolumeControlsState::VolumeControlsState(double musicVolume, double localVolume, double globalVolume,
    double soundVolume, double mainVolume, bool globalsPlaying, std::optional<BalancedVolumes> previous)
    : musicVolume(musicVolume)
    , localVolume(localVolume)
    , globalVolume(globalVolume)
    , soundVolume(soundVolume)
    , mainVolume(mainVolume)
    , globalsPlaying(globalsPlaying)
    , previousState(previous.value_or(BalancedVolumes { musicVolume, localVolume, globalVolume }))
{
}

// The current previousState is passed on explicitly; otherwise the constructor would fill it with
// the mixer volumes and the start of the next ramp would be lost.
VolumeControlsState VolumeControlsState::copyWith(std::optional<double> music, std::optional<double> local,
    std::optional<double> global, std::optional<double> sound, std::optional<double> main,
    std::optional<bool> playing, std::optional<BalancedVolumes> previous) const
{
    return VolumeControlsState(music.value_or(musicVolume), local.value_or(localVolume),
        global.value_or(globalVolume), sound.value_or(soundVolume), main.value_or(mainVolume),
        playing.value_or(globalsPlaying), previous.value_or(previousState));
}

QString VolumeControlsState::toString() const
{
    return QStringLiteral("VolumeControlsState m:") + QString::number(musicVolume) + QStringLiteral(", l:")
        + QString::number(localVolume) + QStringLiteral(" g:") + QString::number(globalVolume)
        + QStringLiteral(" s:") + QString::number(soundVolume) + QStringLiteral(" mv:")
        + QString::number(mainVolume);
}

// The report is made on construction, so a position from an applied scene is counted like a move
// of the mixer. Copying or moving the event reports nothing more.
VolumeControlsMusicLocalGlobalVolumeChanged::VolumeControlsMusicLocalGlobalVolumeChanged(
    double music, double local, double global)
    : music(music)
    , local(local)
    , global(global)
{
    UsageTracker::instance().report(UsageEvent::TriangleVolumeChanged,
        UsageTrackerData(QStringLiteral("Location changed to ") + QString::number(local)
            + QStringLiteral(", Music changed to ") + QString::number(music)
            + QStringLiteral(", Global changed to ") + QString::number(global)));
}

VolumeControlsSoundVolumeChanged::VolumeControlsSoundVolumeChanged(double volume)
    : volume(volume)
{
    UsageTracker::instance().report(UsageEvent::SoundVolumeChanged,
        UsageTrackerData(QStringLiteral("Changed to ") + QString::number(volume)));
}

// The smoothers read their interval from m_playbackConfig, so that member must stay declared
// before them. The clock is shared by all three and may be moved only into the last.
VolumeControlsBloc::VolumeControlsBloc(const KesaPlaybackStackFactory& stacks,
    AppPlaybackConfig playbackConfig, const RecoverSnapshot& snapshot,
    const StateHolder<SceneStates>& sceneStates, std::shared_ptr<const IClock> clock,
    ITimeoutScheduler& scheduler)
    : Bloc(kTypeName,
        VolumeControlsState(snapshot.musicVolume, snapshot.localVolume, snapshot.globalVolume,
            snapshot.soundVolume, snapshot.mainVolume, false))
    , m_stacks(stacks)
    , m_playbackConfig(std::move(playbackConfig))
    , m_musicSmoother(stackVolumeInterval(m_playbackConfig), clock, scheduler)
    , m_localSmoother(stackVolumeInterval(m_playbackConfig), clock, scheduler)
    , m_globalSmoother(stackVolumeInterval(m_playbackConfig), std::move(clock), scheduler)
{
    // Handlers are registered before the scene subscription, because a scene change adds a mixer
    // event.
    on<VolumeControlsMusicLocalGlobalVolumeChanged>(&VolumeControlsBloc::onMixerChanged);
    on<VolumeControlsSoundVolumeChanged>(&VolumeControlsBloc::onSoundVolumeChanged);
    on<VolumeControlsMainVolumeChanged>(&VolumeControlsBloc::onMainVolumeChanged);
    on<VolumeControlsGlobalsPlayingChanged>(&VolumeControlsBloc::onGlobalsPlayingChanged);
    on<VolumeControlsPlaybackStateChanged>(&VolumeControlsBloc::onPlaybackStateChanged);
    on<VolumeControlsStackVolumeUpdated>(&VolumeControlsBloc::onStackVolumeUpdated);
    init();
    m_sceneSubscription = sceneStates.listen([this](const SceneStates& state) { onSceneState(state); });
}

VolumeControlsBloc::~VolumeControlsBloc()
{
    // close() does not test the flag itself, so the check here avoids closing twice.
    if (!m_closed) {
        close();
    }
}

void VolumeControlsBloc::close()
{
    // Set first, so that onSceneState and addUnlessClosed add no event from here on. The smoothers
    // are reset because their callbacks hold a pointer to this object.
    m_closed = true;
    m_sceneSubscription.cancel();
    m_musicSmoother.reset();
    m_localSmoother.reset();
    m_globalSmoother.reset();
    Bloc::close();
}

// Scales the mixer volumes so that their squares add up to 1. Music 0.5 and location 0.5 without
// globals give d = 0.5 and a factor of about 1.414, so both stacks get about 0.707. With globals
// playing at 0.5, d is 0.75, the factor about 1.155 and each stack gets about 0.577.
double VolumeControlsBloc::balanceFactor(const VolumeControlsState& state)
{
    double d = state.musicVolume * state.musicVolume + state.localVolume * state.localVolume;
    if (state.globalsPlaying) {
        d += state.globalVolume * state.globalVolume;
    }
    // Zero is caught to avoid a division by zero, but a tiny non-zero d can still overflow to
    // infinity, and NaN passes through. Callers therefore test the result with isfinite.
    return d == 0.0 ? 1.0 : std::sqrt(1.0 / d);
}

void VolumeControlsBloc::setStackVolume(const char* symbol, double volume, std::uint32_t fadeMs)
{
    // If the factory gives no stack, the volume is dropped and not kept for later; the stack gets
    // one with the next update that sets it.
    if (const std::shared_ptr<KesaPlaybackStack> stack = m_stacks.get(QString::fromLatin1(symbol))) {
        stack->setVolume(volume, fadeMs);
    }
}

void VolumeControlsBloc::updateSoundStackVolume(const VolumeControlsState& state)
{
    setStackVolume(kSoundsStack, soundVolumeFactor(state.soundVolume) * mainVolumeFactor(state.mainVolume),
        kStackFadeMs);
}

void VolumeControlsBloc::init()
{
    const VolumeControlsState& current = state();
    // Done before the balance is checked, as the sound stack does not depend on the mixer volumes.
    updateSoundStackVolume(current);
    const double b = balanceFactor(current);
    if (!std::isfinite(b)) {
        return;
    }
    const double f = mainVolumeFactor(current.mainVolume);
    // A fade of 0 applies the starting volumes without a transition.
    setStackVolume(kMusicStack, current.musicVolume * b * f, 0);
    setStackVolume(kLocalsStack, current.localVolume * b * f, 0);
    setStackVolume(kGlobalsStack, current.globalVolume * b * f, 0);
}

void VolumeControlsBloc::addUnlessClosed(VolumeControlsEvents event)
{
    if (!m_closed) {
        add(std::move(event));
    }
}

std::optional<std::vector<double>> VolumeControlsBloc::appliedTrianglePosition(const SceneStates& sceneState)
{
    // The null scene test comes last in the condition but before the dereference below; a
    // selection that is not being applied must leave the mixer alone.
    const auto* selected = std::get_if<SceneSelectedState>(&sceneState);
    if (selected == nullptr || !selected->apply || !selected->scene) {
        return std::nullopt;
    }
    return selected->scene->parameters().trianglePosition();
}

void VolumeControlsBloc::onSceneState(const SceneStates& sceneState)
{
    const std::optional<std::vector<double>> applied = appliedTrianglePosition(sceneState);
    if (m_closed || !applied) {
        return;
    }
    const std::vector<double>& position = *applied;
    // The size must be checked before the three entries are indexed; entries after the third are
    // ignored.
    if (position.size() < 3) {
        Logger()
            .at(kTypeName)
            .level(Level::warning)
            .log(QStringLiteral("Scene triangle position has fewer than three entries; volumes unchanged."));
        return;
    }
    add(VolumeControlsMusicLocalGlobalVolumeChanged(position[0], position[1], position[2]));
}

QCoro::Task<void> VolumeControlsBloc::onMixerChanged(
    const VolumeControlsMusicLocalGlobalVolumeChanged& event, Emit& emit)
{
    // The state has to change before the update is queued, since the update carries no values and
    // reads them from the state. previousState is kept, so the ramp starts from the last targets.
    emit(state().copyWith(event.music, event.local, event.global));
    addUnlessClosed(VolumeControlsStackVolumeUpdated());
    co_return;
}

QCoro::Task<void> VolumeControlsBloc::onSoundVolumeChanged(
    const VolumeControlsSoundVolumeChanged& event, Emit& emit)
{
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, event.volume));
    // state() is read again after emit, so the stack gets the new volume. The mixed stacks do not
    // depend on it, so no update is queued.
    updateSoundStackVolume(state());
    co_return;
}

QCoro::Task<void> VolumeControlsBloc::onMainVolumeChanged(
    const VolumeControlsMainVolumeChanged& event, Emit& emit)
{
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, event.volume));
    // The main volume scales all four stacks: the sound stack right here, the other three through
    // the queued update.
    updateSoundStackVolume(state());
    addUnlessClosed(VolumeControlsStackVolumeUpdated());
    co_return;
}

QCoro::Task<void> VolumeControlsBloc::onGlobalsPlayingChanged(
    const VolumeControlsGlobalsPlayingChanged& event, Emit& emit)
{
    if (event.playing == state().globalsPlaying) {
        co_return;
    }
    // This changes the balance of the other stacks too. With music 0.6, location 0 and global 0.8,
    // the music target before the main factor is 1.0 while globals are silent and 0.6 once they
    // play.
    emit(state().copyWith(
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, event.playing));
    addUnlessClosed(VolumeControlsStackVolumeUpdated());
}

QCoro::Task<void> VolumeControlsBloc::onPlaybackStateChanged(
    const VolumeControlsPlaybackStateChanged& event, Emit& /*emit*/)
{
    if (event.playing == m_isPlaying) {
        co_return;
    }
    m_isPlaying = event.playing;
    if (event.playing) {
        // The flag stays set until an update with a finite balance uses it, whichever event queued
        // that update. Stopping only records the new playing state.
        m_setVolumesImmediately = true;
        addUnlessClosed(VolumeControlsStackVolumeUpdated());
    }
}

QCoro::Task<void> VolumeControlsBloc::onStackVolumeUpdated(
    const VolumeControlsStackVolumeUpdated& /*event*/, Emit& emit)
{
    // A copy, because the final emit publishes a new state built from it.
    const VolumeControlsState current = state();
    const double b = balanceFactor(current);
    // Returning here keeps previousState and a pending immediate request for the next usable
    // update.
    if (!std::isfinite(b)) {
        co_return;
    }
    const double f = mainVolumeFactor(current.mainVolume);
    const BalancedVolumes targets { current.musicVolume * b * f, current.localVolume * b * f,
        current.globalVolume * b * f };
    if (m_setVolumesImmediately) {
        m_setVolumesImmediately = false;
        // Running ramps are cancelled first, or their later steps would overwrite the volumes set
        // below.
        m_musicSmoother.reset();
        m_localSmoother.reset();
        m_globalSmoother.reset();
        setStackVolume(kMusicStack, targets.music, 0);
        setStackVolume(kLocalsStack, targets.local, 0);
        setStackVolume(kGlobalsStack, targets.global, 0);
    } else {
        const std::chrono::milliseconds duration(m_playbackConfig.stackVolume().duration());
        const auto ramp = [&](PlaybackVolumeSmoother& smoother, const char* symbol, double from, double to) {
            // An unchanged target does not touch the smoother, so a ramp already heading there
            // goes on.
            if (!moved(from, to)) {
                return;
            }
            // This callback runs after the handler has returned, so it captures the symbol by
            // value and none of the handler's locals.
            smoother.call([this, symbol](double volume) { setStackVolume(symbol, volume, kStackFadeMs); },
                from, to, duration);
        };
        const BalancedVolumes& previous = current.previousState;
        ramp(m_musicSmoother, kMusicStack, previous.music, targets.music);
        ramp(m_localSmoother, kLocalsStack, previous.local, targets.local);
        ramp(m_globalSmoother, kGlobalsStack, previous.global, targets.global);
    }
    // Stores the targets even if no stack moved; they are the starting point of the next ramp.
    emit(current.copyWith(
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, targets));
}

} // namespace sonorell
