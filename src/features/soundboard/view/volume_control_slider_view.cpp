/*
 * Shows the one-shot sounds' volume on a slider that follows the bloc's state. The view itself
 * never writes to the bloc: movements go out through the two callbacks, and it is up to the caller
 * to act on them.
 */
#include "features/soundboard/view/volume_control_slider_view.h"

#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/slider/sr_slider.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/view/slider_horizontal_layout.h"
#include "features/soundboard/view/slider_style.h"

#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

VolumeControlSliderView::VolumeControlSliderView(
    const AppScope& scope, Action onChanged, Action onChangeEnd, QWidget* parent)
    : QWidget(parent)
    , m_volumes(requiredInScope<VolumeControlsBloc>(scope))
    , m_slider(makeSoundboardSlider(kSliderKey))
    , m_layout(new SliderHorizontalLayout(
          QString::fromUtf8(title), m_slider, nullptr, 0, scope.find<SysGestureExclusionBloc>().get(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);
    m_slider->setOnChanged(std::move(onChanged));
    m_slider->setOnChangeEnd(std::move(onChangeEnd));
    // Without a skin bloc in the scope the slider still works; it just isn't repainted on skin
    // changes.
    if (auto skin = scope.find<SkinBloc>()) {
        repaintOn<SkinBloc>(*m_slider, *skin);
    }
    bindState<VolumeControlsBloc>(
        *this, *m_volumes,
        [this](const VolumeControlsState& state) {
            m_slider->setValue(std::clamp(state.soundVolume, 0.0, 1.0));
        },
        [](const VolumeControlsState& previous, const VolumeControlsState& next) {
            return previous.soundVolume != next.soundVolume;
        });
    // Sets the volume the slider opens with. As in the binding, the value is clamped for display
    // alone: a state of 1.2 shows as 1.0 and the bloc keeps 1.2.
    m_slider->setValue(std::clamp(m_volumes->state().soundVolume, 0.0, 1.0));
}

} // namespace sonorell
