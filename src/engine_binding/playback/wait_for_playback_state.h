#pragma once

#include "engine_binding/model/kesa_playback_state.h"
#include "utils/time/timeout_scheduler.h"

#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class KesaPlayback;

// True once the playback's `stateChanges` reports `state` after this call; false when the time-out
// runs out first or the playback is or becomes invalid (its stream ends then). Resumes from the
// event loop. The playback is only touched before the first suspension, so the wait does not keep
// it alive. Real time when no scheduler is given.
QCoro::Task<bool> waitForPlaybackState(const KesaPlayback& playback, KesaPlaybackState state,
    std::optional<std::chrono::milliseconds> timeout = std::nullopt, ITimeoutScheduler* scheduler = nullptr);

} // namespace sonorell
