/*
 * Lets the user pick one of three moods and names the mood in the slider's label for the current
 * situation. A drag sets MoodCubit, and changes of the mood or of the situation both lead to
 * show(), which reads the two states afresh. Neither binding passes its value on, so the order in
 * which the two change does not matter.
 */
#include "features/soundboard/view/moods_controls_view.h"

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

#include <cmath>

namespace sonorell {

MoodsControlsView::MoodsControlsView(const AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_mood(requiredInScope<MoodCubit>(scope))
    , m_situation(requiredInScope<SituationCubit>(scope))
    , m_slider(new SRSlider)
    , m_labels(
          new SliderLabelsRow({ QStringLiteral("Dark"), QStringLiteral("Neutral"), QStringLiteral("Bright") },
              SliderLabelLook::emphasis))
    , m_layout(new SliderHorizontalLayout(QString::fromUtf8(title), m_slider, m_labels, kExtraSpacing,
          scope.find<SysGestureExclusionBloc>().get(), this))
{
    m_slider->setObjectName(QString::fromUtf8(kSliderKey));
    m_slider->setTheme(moodSliderTheme());
    m_slider->setRange(0, 2);
    // Two divisions over the range 0 to 2 give the stops 0, 1 and 2, one for each label.
    m_slider->setDivisions(2);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);

    // The slider speaks in doubles and the cubit in whole moods. Rounding keeps a value just under
    // a stop on that stop: 1.9999 gives 2, where a plain cast would give 1.
    m_slider->setOnChanged([this](double value) { m_mood->setMood(static_cast<int>(std::lround(value))); });
    m_slider->setOnChangeEnd([](double value) {
        UsageTracker::instance().report(
            UsageEvent::LocSitMoodChanged, UsageTrackerDataMoodChanged(static_cast<int>(std::lround(value))));
    });
    bindState<SituationCubit>(*this, *m_situation, [this](const SituationRef&) { show(); });
    if (auto skin = scope.find<SkinBloc>()) {
        repaintOn<SkinBloc>(*m_slider, *skin);
    }
    bindState<MoodCubit>(*this, *m_mood, [this](const int&) { show(); });
    show();
}

void MoodsControlsView::show()
{
    // A scene's unknown mood gives -1: the thumb then rests at the first stop and no label is marked.
    const int index = m_mood->state();
    m_slider->setValue(index);
    const SituationRef situation = m_situation->state();
    // The text depends on the situation as well as the mood; without a situation the label is
    // empty.
    m_slider->setLabel(situation ? m_mood->getMoodLabel(*situation) : QString());
    m_labels->setMarked(markedMoodLabels(index));
}

} // namespace sonorell
