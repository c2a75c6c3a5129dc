#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QWidget>

#include <memory>

namespace sonorell {

class RecoverService;
class SRSlider;
class SliderHorizontalLayout;
class SliderLabelsRow;
class VolumeControlsBloc;

// The main volume of every stack, in the volume mixer.
class MainVolumeControlsView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* title = "Main Volume";
    static constexpr const char* kSliderKey = "volume_control_main_volume_slider";

    // Takes VolumeControlsBloc and RecoverService and, when there, SysGestureExclusionBloc.
    explicit MainVolumeControlsView(const AppScope& scope, QWidget* parent = nullptr);

    SRSlider* slider() const { return m_slider; }
    SliderLabelsRow* labels() const { return m_labels; }
    SliderHorizontalLayout* sliderLayout() const { return m_layout; }

private:
    void show(double mainVolume);

    std::shared_ptr<VolumeControlsBloc> m_volumes;
    std::shared_ptr<RecoverService> m_recover;
    SRSlider* m_slider;
    SliderLabelsRow* m_labels;
    SliderHorizontalLayout* m_layout;
};

} // namespace sonorell
