/*
 * Connects one slider to the global intensity in both directions. While it moves, each value goes
 * to the selection bloc and the playback bloc; when the change ends, the value is reported and
 * recorded once. State changes from either bloc set the slider again, and the value shown is taken
 * from the selection bloc in both cases.
 */
#include "features/soundboard/view/global_ambience_slider_view.h"

#include "common/services/recover/recover_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/slider/sr_slider.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/view/slider_style.h"

#include <QVBoxLayout>

namespace sonorell {

GlobalAmbienceSliderView::GlobalAmbienceSliderView(const AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_globals(requiredInScope<GlobalSelectionBloc>(scope))
    , m_playbackControls(requiredInScope<PlaybackControlsBloc>(scope))
    , m_recover(requiredInScope<RecoverService>(scope))
    , m_slider(makeSoundboardSlider(kSliderKey, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_slider);

    // The slider is a child of this view, so the holders it reaches outlive its callbacks.
    m_slider->setOnChanged([this](double value) {
        // Each bloc is tested on its own, so a closed one does not keep the value from the other.
        if (!m_globals->isClosed()) {
            m_globals->add(GlobalSelectionGlobalIntensityChanged(value));
        }
        if (!m_playbackControls->isClosed()) {
            m_playbackControls->add(PlaybackControlsGlobalIntensityChanged(value));
        }
    });
    m_slider->setOnChangeEnd([this](double value) {
        UsageTracker::instance().report(UsageEvent::GlobalIntensityChanged);
        // The recording runs detached, so the slider's callback does not wait for it.
        startDetached(m_recover->recordSlider(QStringLiteral("globalAmbienceIntensity"), value));
    });
    const auto show = [this] { m_slider->setValue(m_globals->state().intensity()); };
    bindState<PlaybackControlsBloc>(*this, *m_playbackControls, [show](const auto&) { show(); });
    bindState<GlobalSelectionBloc>(*this, *m_globals, [show](const auto&) { show(); });
    // Sets the starting position from the current state, without relying on a later change.
    show();
}

} // namespace sonorell
