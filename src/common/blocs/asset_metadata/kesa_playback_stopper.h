#pragma once

#include "utils/time/timeout_scheduler.h"

#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AssetMetadataRepositoriesFacade;
class KesaPagePlayback;

// Stops and destroys every playback the repositories hold, once. A playback that is still
// playing is un-selected at once and destroyed when the engine reports it stopped; a playback
// that reports nothing within kStopTimeout is left to its page's unload, so that a silent engine
// cannot keep a load waiting for ever.
class KesaPlaybackStopper {
public:
    static constexpr const char* kTypeName = "KesaPlaybackStopper";
    static constexpr std::chrono::milliseconds kStopTimeout { 5000 };

    KesaPlaybackStopper(
        std::shared_ptr<AssetMetadataRepositoriesFacade> facade, ITimeoutScheduler& scheduler);

    // True once every playback the facade listed at the call has been dealt with.
    QCoro::Task<bool> ensureAllPlaybacksStopped();

private:
    struct Countdown;

    static QCoro::Task<void> destroyWhenStopped(std::shared_ptr<KesaPagePlayback> playback,
        QCoro::Task<bool> stopped, std::shared_ptr<Countdown> countdown);

    std::shared_ptr<AssetMetadataRepositoriesFacade> m_facade;
    ITimeoutScheduler& m_scheduler;
    std::shared_ptr<Countdown> m_countdown;
};

} // namespace sonorell
