/*
 * Shows the main volume from VolumeControlsBloc on a slider and sends drags back to the bloc as
 * events. The new state returns through show(), which sets the thumb and the labels together. When
 * a drag ends, the final value is recorded with RecoverService and reported to usage tracking.
 */
#include "features/soundboard/view/main_volume_controls_view.h"

#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"
#include "common/services/recover/recover_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/slider/sr_slider.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/utils/slider_labels.h"
#include "features/soundboard/view/slider_horizontal_layout.h"
#include "features/soundboard/view/slider_style.h"

#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

MainVolumeControlsView::MainVolumeControlsView(const AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_volumes(requiredInScope<VolumeControlsBloc>(scope))
    , m_recover(requiredInScope<RecoverService>(scope))
    , m_slider(makeSoundboardSlider(kSliderKey))
    , m_labels(new SliderLabelsRow({ QStringLiteral("Min"), QStringLiteral("Max") }, SliderLabelLook::volume))
    , m_layout(new SliderHorizontalLayout(
          QString::fromUtf8(title), m_slider, m_labels, 0, scope.find<SysGestureExclusionBloc>().get(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);

    // Moves can still arrive when the bloc has been closed; they are then dropped instead of being
    // added as events.
    m_slider->setOnChanged([this](double value) {
        if (!m_volumes->isClosed()) {
            m_volumes->add(VolumeControlsMainVolumeChanged(value));
        }
    });
    m_slider->setOnChangeEnd([this](double value) {
        // Recording waits for the end of the drag, so the steps in between are not written. The
        // task is detached: the handler does not wait for it.
        startDetached(m_recover->recordSlider(QStringLiteral("mainVolume"), value));
        UsageTracker::instance().report(
            UsageEvent::MainVolumeChanged, UsageTrackerData(stoppedUsageText(value)));
    });
    // Every mixer step changes the volume state; only the main volume moves this slider.
    bindState<VolumeControlsBloc>(
        *this, *m_volumes, [this](const VolumeControlsState& state) { show(state.mainVolume); },
        [](const VolumeControlsState& previous, const VolumeControlsState& next) {
            return previous.mainVolume != next.mainVolume;
        });
    show(m_volumes->state().mainVolume);
}

// The state may lie outside the slider's 0 to 1: a volume of 1.2 puts the thumb at 1.0, and the
// labels are chosen from that same 1.0. The bloc's own value is left as it is.
void MainVolumeControlsView::show(double mainVolume)
{
    const double shown = std::clamp(mainVolume, 0.0, 1.0);
    m_slider->setValue(shown);
    m_labels->setMarked(markedMainVolumeLabels(shown));
}

} // namespace sonorell
