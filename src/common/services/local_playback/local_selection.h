#pragma once

#include "common/models/situation/situation.h"
#include "common/models/target_curves/target_curves.h"
#include "common/services/local_playback/i_command.h"
#include "engine_binding/kesa_event_stream.h"
#include "engine_binding/model/kesa_playback_state.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sonorell {

class KesaPagePlayback;
class Local;
class LocalsPlaybackFactory;

// Base of the commands that select a location's playback. Mood and intensity are read through
// getters when the command runs, so a command made earlier plays the values of that moment.
class LocalSelection : public ICommand {
public:
    static constexpr const char* kTypeName = "LocalSelection";

    using MoodGetter = std::function<int()>;
    using IntensityGetter = std::function<double()>;

    LocalSelection(int fadeTime, MoodGetter moodGetter, IntensityGetter intensityGetter,
        TargetCurves targetCurves, std::shared_ptr<LocalsPlaybackFactory> playbackFactory);

    int fadeTime() const { return m_fadeTime; }
    // The playback this selection selected last; null until one was found or made.
    const std::shared_ptr<KesaPagePlayback>& currentPlayback() const { return m_currentPlayback; }
    // None without a current playback.
    std::optional<KesaEventStream<KesaPlaybackState>> onPlaybackStateChange() const;
    bool isStopped() const;

    virtual QString toString() const = 0;

protected:
    // Plays the location's page of the situation on a playback of the location's own (made on
    // first use, reused also while it fades out) at the channel volume given, and arranges its
    // destruction once the engine reports it stopped. Missing content is logged, not raised.
    void selectLocal(const std::shared_ptr<Local>& local, const Situation& situation, double volume = 1.0);

    std::uint32_t fadeMs() const;

private:
    int m_fadeTime;
    MoodGetter m_moodGetter;
    IntensityGetter m_intensityGetter;
    TargetCurves m_targetCurves;
    std::shared_ptr<LocalsPlaybackFactory> m_playbackFactory;
    std::shared_ptr<KesaPagePlayback> m_currentPlayback;
};

// The asset name of the location as the commands' descriptions show it.
QString localDescriptionName(const Local& local);

} // namespace sonorell
