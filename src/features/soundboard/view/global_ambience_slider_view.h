#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QWidget>

#include <memory>

namespace sonorell {

class GlobalSelectionBloc;
class PlaybackControlsBloc;
class RecoverService;
class SRSlider;

// The intensity of the global ambiences: a bare slider under the panel's own heading, so it has
// no title, no labels and no gesture-exclusion band.
class GlobalAmbienceSliderView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kSliderKey = "global_ambiences_slider_key";

    // Takes GlobalSelectionBloc, PlaybackControlsBloc and RecoverService from the scope.
    explicit GlobalAmbienceSliderView(const AppScope& scope, QWidget* parent = nullptr);

    SRSlider* slider() const { return m_slider; }

private:
    std::shared_ptr<GlobalSelectionBloc> m_globals;
    std::shared_ptr<PlaybackControlsBloc> m_playbackControls;
    std::shared_ptr<RecoverService> m_recover;
    SRSlider* m_slider;
};

} // namespace sonorell
