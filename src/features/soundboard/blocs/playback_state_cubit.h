#pragma once

#include "engine_binding/kesa_event_stream.h"
#include "engine_binding/model/kesa_playback_state.h"
#include "utils/bloc/cubit.h"

#include <memory>

namespace sonorell {

class KesaPlayback;

// The engine state of the playback that lights a button; `stopped` without one.
class PlaybackStateCubit : public Cubit<KesaPlaybackState> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "PlaybackStateCubit";

    explicit PlaybackStateCubit(std::shared_ptr<KesaPlayback> playback, QObject* parent = nullptr);

    // Follows another playback (or none) and shows its current state at once.
    void setPlayback(std::shared_ptr<KesaPlayback> playback);
    void close();

private:
    void follow(std::shared_ptr<KesaPlayback> playback);
    void take(qint64 handle, KesaPlaybackState state);

    std::shared_ptr<KesaPlayback> m_playback;
    KesaStreamSubscription m_subscription;
};

} // namespace sonorell
