#pragma once

#include "utils/bloc/bloc_base.h"

#include <QObject>

#include <vector>

namespace sonorell {

class IntensityCubit;
class LocalSelectionBloc;
class MoodCubit;
class PlaybackControlsBloc;

// Passes every change of the intensity and the mood on to the music transport and then the
// location selection, whether the slider or a scene made it. One per pair of holders, kept by
// whoever keeps the sliders, so a change is forwarded once however many sliders show it.
class SliderValueForwarder : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SliderValueForwarder";

    // All four holders must outlive the forwarder or be closed before it.
    SliderValueForwarder(const IntensityCubit& intensity, const MoodCubit& mood,
        PlaybackControlsBloc& playbackControls, LocalSelectionBloc& localSelection,
        QObject* parent = nullptr);

private:
    void forwardIntensity(double intensity);
    void forwardMood(int mood);

    PlaybackControlsBloc& m_playbackControls;
    LocalSelectionBloc& m_localSelection;
    std::vector<BlocBase::Subscription> m_subscriptions;
};

} // namespace sonorell
