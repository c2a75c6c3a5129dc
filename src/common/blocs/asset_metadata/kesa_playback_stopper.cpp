/*
 * Clears the engine's playbacks by walking one list taken from the facade and counting each entry
 * down once it is settled. Invalid and already stopped entries are settled inside the loop, while
 * the others get a detached wait that settles them later. Both paths share one Countdown, whose
 * completion ends ensureAllPlaybacksStopped() when the count reaches zero.
 */
#include "common/blocs/asset_metadata/kesa_playback_stopper.h"

#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/utils/task_utils.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "engine_binding/playback/wait_for_playback_state.h"
#include "utils/bloc/completion.h"
#include "utils/logger/logger.h"

namespace sonorell {

// Shared with the waits on single playbacks, which may end after the stopper is gone.
struct KesaPlaybackStopper::Countdown {
    int remaining = 0;
    Completion done;

    // With one invalid, one stopped and one playing playback, the loop takes remaining from 3 to
    // 1, and the detached wait takes it to 0 and finishes done.
    void countDown()
    {
        --remaining;
        if (remaining > 0) {
            return;
        }
        if (done.isFinished()) {
            Logger().warning(LogModule::assetMetadata,
                QStringLiteral("_finishOperation() called after completion. count=")
                    + QString::number(remaining));
            return;
        }
        done.finish();
    }
};

KesaPlaybackStopper::KesaPlaybackStopper(
    std::shared_ptr<AssetMetadataRepositoriesFacade> facade, ITimeoutScheduler& scheduler)
    : m_facade(std::move(facade))
    , m_scheduler(scheduler)
    , m_countdown(std::make_shared<Countdown>())
{
}

QCoro::Task<bool> KesaPlaybackStopper::ensureAllPlaybacksStopped()
{
    const QList<std::shared_ptr<KesaPagePlayback>> playbacks = m_facade->allPlaybacks();
    // Set before the loop, since entries count down inside it: from 0, the first one would already
    // finish the completion.
    m_countdown->remaining = static_cast<int>(playbacks.size());
    // With an empty list nothing would count down, so the wait below would never end.
    if (playbacks.isEmpty()) {
        co_return true;
    }
    for (const std::shared_ptr<KesaPagePlayback>& playback : playbacks) {
        if (!playback->isValid()) {
            m_countdown->countDown();
        } else if (playback->state() == KesaPlaybackState::stopped) {
            if (playback->stack()->destroyPlayback(*playback)) {
                playback->invalidate();
            }
            // Counted even when the stack refuses to destroy the playback, which then stays valid
            // but does not hold up the caller.
            m_countdown->countDown();
        } else {
            const QString handle = QString::number(playback->handle());
            Logger().warning(LogModule::assetMetadata,
                QStringLiteral("playback ") + handle + QStringLiteral(" is not stopped object"));
            // Listening before the un-select, so that its report cannot be missed.
            QCoro::Task<bool> stopped
                = waitForPlaybackState(*playback, KesaPlaybackState::stopped, kStopTimeout, &m_scheduler);
            // Detached, so that the waits overlap: three silent playbacks cost about 5000 ms
            // together, not 15000.
            startDetached(destroyWhenStopped(playback, std::move(stopped), m_countdown));
            playback->unSelectInstant(0);
            Logger().info(LogModule::assetMetadata,
                QStringLiteral("[unSelectInstant] playback ") + handle + QStringLiteral(" object"));
        }
    }
    // A copy: the stopper may be gone when a late playback counts down.
    const Completion done = m_countdown->done;
    co_await done.wait();
    co_return true;
}

QCoro::Task<void> KesaPlaybackStopper::destroyWhenStopped(std::shared_ptr<KesaPagePlayback> playback,
    QCoro::Task<bool> stopped, std::shared_ptr<Countdown> countdown)
{
    const bool reported = co_await std::move(stopped);
    if (reported) {
        playback->destroy();
    } else if (playback->isValid()) {
        // Left to its page's unload, which invalidates it.
        Logger().warning(LogModule::assetMetadata,
            QStringLiteral("playback ") + QString::number(playback->handle())
                + QStringLiteral(" did not report stopped within ") + QString::number(kStopTimeout.count())
                + QStringLiteral(" ms"));
    }
    // Reached after a timeout too, otherwise one silent playback would block the caller.
    countdown->countDown();
}

} // namespace sonorell
