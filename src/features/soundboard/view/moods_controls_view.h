#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QWidget>

#include <memory>

namespace sonorell {

class MoodCubit;
class SituationCubit;
class SRSlider;
class SliderHorizontalLayout;
class SliderLabelsRow;

// The mood of the locations and the music on three stops: dark, neutral, bright. The holder's
// changes reach the board through SliderValueForwarder.
class MoodsControlsView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* title = "Mood";
    static constexpr const char* kSliderKey = "mood_slider_key";
    static constexpr double kExtraSpacing = 4;

    // Takes MoodCubit and SituationCubit and, when there, SysGestureExclusionBloc and SkinBloc.
    explicit MoodsControlsView(const AppScope& scope, QWidget* parent = nullptr);

    SRSlider* slider() const { return m_slider; }
    SliderLabelsRow* labels() const { return m_labels; }
    SliderHorizontalLayout* sliderLayout() const { return m_layout; }

private:
    void show();

    std::shared_ptr<MoodCubit> m_mood;
    std::shared_ptr<SituationCubit> m_situation;
    SRSlider* m_slider;
    SliderLabelsRow* m_labels;
    SliderHorizontalLayout* m_layout;
};

} // namespace sonorell
