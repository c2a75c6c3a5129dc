#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QWidget>

#include <memory>

namespace sonorell {

class IntensityCubit;
class SRSlider;
class SliderHorizontalLayout;
class SliderLabelsRow;

// The location and music intensity. The slider shows the holder's value, which moves in
// hundredths; forwarding the holder's changes to the board is SliderValueForwarder's work.
class IntensityControlsView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* title = "Intensity";
    static constexpr const char* kSliderKey = "intensity_slider_key";

    // Takes IntensityCubit and, when there, SysGestureExclusionBloc and SkinBloc from the scope.
    explicit IntensityControlsView(const AppScope& scope, QWidget* parent = nullptr);

    SRSlider* slider() const { return m_slider; }
    SliderLabelsRow* labels() const { return m_labels; }
    SliderHorizontalLayout* sliderLayout() const { return m_layout; }

private:
    void show(double intensity);

    std::shared_ptr<IntensityCubit> m_intensity;
    SRSlider* m_slider;
    SliderLabelsRow* m_labels;
    SliderHorizontalLayout* m_layout;
};

} // namespace sonorell
