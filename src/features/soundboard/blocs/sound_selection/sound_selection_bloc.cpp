/*
 * Starts sounds from the button grid or the sound list and cleans up after them when they stop.
 * Both handlers trigger the sound, report its use and pass the playback to watch, which listens
 * for the stopped state and then has the sound destroy that playback. Subscriptions are kept in a
 * map by id until their stream ends or close cancels them. Only a list press carries a list index,
 * whose playing mark is removed on stop or failure.
 */
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"

#include "common/entities/sound.h"
#include "common/repositories/asset_metadata/i_sound_asset_metadata_repository.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/util.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "utils/logger/logger.h"

#include <array>

namespace sonorell {

namespace {

// Ordered by densityIndex: 0 is low, 1 medium, 2 high.
constexpr std::array kDensities { SoundDensity::low, SoundDensity::medium, SoundDensity::high };

} // namespace

SoundSelectionBloc::SoundSelectionBloc(CurrentPlayingSoundListCubit& currentPlayingSounds,
    SoundPlaybackSelectionCubit& soundPlaybackSelection,
    std::shared_ptr<ISoundAssetMetadataRepository> sounds)
    : Bloc(kTypeName, SoundSelectionInitial())
    , m_currentPlayingSounds(currentPlayingSounds)
    , m_soundPlaybackSelection(soundPlaybackSelection)
    , m_sounds(std::move(sounds))
{
    on<SoundSelectionSoundButtonPressed>(&SoundSelectionBloc::onButtonPressed);
    on<SoundSelectionSoundListPressed>(&SoundSelectionBloc::onListPressed);
}

SoundSelectionBloc::~SoundSelectionBloc()
{
    // Skips the second pass when the owner has already called close.
    if (!m_closed) {
        close();
    }
}

void SoundSelectionBloc::close()
{
    // Set before the cancelling, so watch adds no subscription from here on.
    m_closed = true;
    // Cleared first: cancelling must not run into a listener that erases itself.
    std::map<int, KesaStreamSubscription> listeners = std::exchange(m_destroyPlaybackListeners, {});
    for (auto& [id, subscription] : listeners) {
        subscription.cancel();
    }
    Bloc::close();
}

SoundDensity SoundSelectionBloc::density() const
{
    const int index
        = std::visit([](const SoundSelectionState& current) { return current.densityIndex; }, state());
    // A negative index becomes a huge unsigned one, so at() throws std::out_of_range for it as for
    // an index above 2.
    return kDensities.at(static_cast<std::size_t>(index));
}

void SoundSelectionBloc::reportSelected(const Sound& sound)
{
    // A model named Rain with the code r1 is reported as "Rain (APC:r1)".
    UsageTracker::instance().report(UsageEvent::SoundSelected,
        UsageTrackerData(sound.alias().aliasModel().name() + QStringLiteral(" (APC:")
            + sound.aliasProductionCode() + QStringLiteral(")")));
}

void SoundSelectionBloc::logError(const std::exception_ptr& error)
{
    Logger().error(LogModule::sound,
        QStringLiteral("[S:") + Util::currentStackText() + QStringLiteral("] ") + errorText(error));
}

QCoro::Task<void> SoundSelectionBloc::onButtonPressed(
    const SoundSelectionSoundButtonPressed& event, Emit& emit)
{
    const std::shared_ptr<Sound> sound = m_sounds->soundAtButtonLocation(event.buttonIndex);
    if (!sound) {
        co_return;
    }
    std::shared_ptr<KesaPagePlayback> playback;
    try {
        playback = sound->triggerPlayback();
    } catch (...) {
        emit(SoundSelectionError());
        co_return;
    }
    // Fixed at the time of the press and handed to watch, because the chosen density may have
    // changed by the time the sound stops.
    const SoundDensity triggered = density();
    reportSelected(*sound);
    watch(sound, playback, triggered, std::nullopt);
    m_soundPlaybackSelection.setPlayback(event.buttonIndex, playback);
}

QCoro::Task<void> SoundSelectionBloc::onListPressed(const SoundSelectionSoundListPressed& event, Emit& emit)
{
    const std::shared_ptr<Sound> sound = event.sound;
    std::shared_ptr<KesaPagePlayback> playback;
    std::exception_ptr failure;
    try {
        playback = sound->triggerPlayback();
        // Null means there is nothing to play yet, so the asynchronous trigger is awaited; a sound
        // that starts at once never suspends the handler.
        if (!playback) {
            playback = co_await emit.guard(sound->triggerAsync());
        }
    } catch (const BlocClosedException&) {
        // Closing the bloc during the wait is not a failed sound, so it must pass by the handler
        // below, which would lead to an error state.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // An exception and an empty result end the same way, but only the exception has something to
    // log.
    if (failure || !playback) {
        // No stop will come for this position. Its mark goes here, not in the list that made it:
        // that list may have closed while the sound was loading, and the mark would outlive it.
        m_currentPlayingSounds.removePlaying(event.listIndex);
        SoundSelectionError error;
        error.listIndex = event.listIndex;
        emit(error);
        if (failure) {
            logError(failure);
        }
        co_return;
    }
    reportSelected(*sound);
    // List playbacks are registered under high density, whatever density the state holds.
    watch(sound, playback, SoundDensity::high, event.listIndex);
}

void SoundSelectionBloc::watch(const std::shared_ptr<Sound>& sound,
    const std::shared_ptr<KesaPagePlayback>& playback, SoundDensity density, std::optional<int> listIndex)
{
    if (!playback || m_closed) {
        return;
    }
    // Taken before listening, because onDone needs the id to erase its own map entry.
    const int id = m_nextListenerId++;
    const qint64 handle = playback->handle();
    try {
        // The listener holds the sound itself, keeping it alive for destroyPlayback, but only the
        // handle of the playback.
        auto onState = [this, sound, density, listIndex, handle](const KesaPlaybackState& playbackState) {
            if (playbackState != KesaPlaybackState::stopped) {
                return;
            }
            if (listIndex) {
                m_currentPlayingSounds.removePlaying(*listIndex);
            }
            sound->destroyPlayback(density, handle);
            Logger().at(this).log(QStringLiteral("destroyPlayback sound ") + QString::number(handle));
        };
        // The stream ends when the playback is destroyed or becomes invalid.
        auto onDone = [this, id] { m_destroyPlaybackListeners.erase(id); };
        m_destroyPlaybackListeners.emplace(
            id, playback->stateChanges().listen(std::move(onState), std::move(onDone)));
    } catch (...) {
        logError(std::current_exception());
    }
}

} // namespace sonorell
