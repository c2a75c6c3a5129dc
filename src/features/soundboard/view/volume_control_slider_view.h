#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace sonorell {

class SRSlider;
class SliderHorizontalLayout;
class VolumeControlsBloc;

// The volume of the one-shot sounds; what a change and the end of a drag do is the caller's.
class VolumeControlSliderView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* title = "Sounds Volume";
    static constexpr const char* kSliderKey = "volume_control_sounds_volume_slider";
    using Action = std::function<void(double)>;

    // Takes VolumeControlsBloc and, when there, SysGestureExclusionBloc and SkinBloc.
    VolumeControlSliderView(
        const AppScope& scope, Action onChanged, Action onChangeEnd, QWidget* parent = nullptr);

    SRSlider* slider() const { return m_slider; }
    SliderHorizontalLayout* sliderLayout() const { return m_layout; }

private:
    std::shared_ptr<VolumeControlsBloc> m_volumes;
    SRSlider* m_slider;
    SliderHorizontalLayout* m_layout;
};

} // namespace sonorell
