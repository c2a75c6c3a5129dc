/*
 * Keeps a slider and its three labels in step with the value held by IntensityCubit. A drag writes
 * to the cubit, and the cubit's change comes back through show(), which places the thumb and picks
 * the labels to mark. The end of a drag goes to usage tracking and changes no state here.
 */
#include "features/soundboard/view/intensity_controls_view.h"

#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/slider/sr_slider.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/utils/slider_labels.h"
#include "features/soundboard/view/slider_horizontal_layout.h"
#include "features/soundboard/view/slider_style.h"

#include <QVBoxLayout>

namespace sonorell {

// The layout is built from the slider and the labels, so the header must keep declaring m_slider
// and m_labels before m_layout.
IntensityControlsView::IntensityControlsView(const AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_intensity(requiredInScope<IntensityCubit>(scope))
    , m_slider(makeSoundboardSlider(kSliderKey))
    , m_labels(
          new SliderLabelsRow({ QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High") },
              SliderLabelLook::emphasis))
    , m_layout(new SliderHorizontalLayout(
          QString::fromUtf8(title), m_slider, m_labels, 0, scope.find<SysGestureExclusionBloc>().get(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);

    m_slider->setOnChanged([this](double value) { m_intensity->setIntensity(value); });
    m_slider->setOnChangeEnd([](double value) {
        UsageTracker::instance().report(
            UsageEvent::LocSitIntensityChanged, UsageTrackerData(stoppedUsageText(value)));
    });
    bindState<IntensityCubit>(*this, *m_intensity, [this](const double& value) { show(value); });
    if (auto skin = scope.find<SkinBloc>()) {
        // The accent colours of track and thumb follow the selected skin.
        repaintOn<SkinBloc>(*m_slider, *skin);
    }
    // Puts the value the cubit already holds on the slider, so the view need not wait for a
    // change.
    show(m_intensity->state());
}

// Runs for drags and outside changes alike, so the thumb and the marked labels come from the same
// number.
void IntensityControlsView::show(double intensity)
{
    m_slider->setValue(intensity);
    m_labels->setMarked(markedIntensityLabels(intensity));
}

} // namespace sonorell
