/*
 * Listens to two cubits and turns each value they report into one event for each of two blocs.
 */
#include "features/soundboard/utils/slider_value_forwarder.h"

#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"

namespace sonorell {

SliderValueForwarder::SliderValueForwarder(const IntensityCubit& intensity, const MoodCubit& mood,
    PlaybackControlsBloc& playbackControls, LocalSelectionBloc& localSelection, QObject* parent)
    : QObject(parent)
    , m_playbackControls(playbackControls)
    , m_localSelection(localSelection)
{
    // The callbacks capture this, so the subscriptions are held in a member and are destroyed with
    // the forwarder. Both bloc references are already bound here, should a callback run during
    // listen.
    m_subscriptions.push_back(intensity.listen([this](const double& value) { forwardIntensity(value); }));
    m_subscriptions.push_back(mood.listen([this](const int& value) { forwardMood(value); }));
}

void SliderValueForwarder::forwardIntensity(double intensity)
{
    // A board torn down first must not see events it can no longer handle.
    if (m_playbackControls.isClosed() || m_localSelection.isClosed()) {
        // One closed bloc stops the event for both, so neither takes a value the other missed.
        return;
    }
    m_playbackControls.add(PlaybackControlsIntensityChanged(intensity));
    m_localSelection.add(LocalSelectionIntensityChanged(intensity));
}

void SliderValueForwarder::forwardMood(int mood)
{
    // The same rule as for the intensity, checked anew on each change.
    if (m_playbackControls.isClosed() || m_localSelection.isClosed()) {
        return;
    }
    m_playbackControls.add(PlaybackControlsMoodChanged(mood));
    m_localSelection.add(LocalSelectionMoodChanged(mood));
}

} // namespace sonorell
