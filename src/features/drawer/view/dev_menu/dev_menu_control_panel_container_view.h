#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace sonorell {

class CustomBottomSheet;
class IntensityCubit;
class MoodCubit;
class ResponsiveBuilder;
class SRSlider;
class SliderHorizontalLayout;
class SliderLabelsRow;

// The music test bench's intensity slider from 0 to 1 under the title "Intensity", with "Low",
// "Medium" and "High" below it: label i is bright while i/2 <= intensity <= (i+1)/2.
class DevIntensityControlsView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Intensity";
    static constexpr const char* kSliderKey = "dev_intensity_slider_key";

    DevIntensityControlsView(IntensityCubit& intensity, const AppScope& scope, QWidget* parent = nullptr);

    SRSlider* slider() const { return m_slider; }
    SliderLabelsRow* labels() const { return m_labels; }

    // The bright labels for an intensity.
    static QList<bool> markedLabels(double intensity);

private:
    void showIntensity(double intensity);

    SRSlider* m_slider;
    SliderLabelsRow* m_labels;
};

// The music test bench's mood slider on three stops, its value label "Dark", "Medium" or
// "Bright", under the title "Mood".
class DevMoodsControlsView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Mood";
    static constexpr const char* kSliderKey = "dev_mood_slider_key";

    DevMoodsControlsView(MoodCubit& mood, const AppScope& scope, QWidget* parent = nullptr);

    SRSlider* slider() const { return m_slider; }

    static QString moodLabel(int mood);

private:
    void showMood(int mood);

    SRSlider* m_slider;
};

// The bench's control panel: intensity and mood holders of its own (0.5 and 1), whose every new
// state goes to the bench's handlers, and their sliders in a bottom sheet. On a small window the
// intensity slider also shows below the sheet's handle.
class DevMenuControlPanelContainerView : public QWidget {
    Q_OBJECT

public:
    static constexpr double kFirstIntensity = 0.5;
    static constexpr int kFirstMood = 1;
    static constexpr int kSheetGap = 20;

    // The scope offers the scene holder the value holders follow.
    DevMenuControlPanelContainerView(std::shared_ptr<const AppScope> scope, std::function<void(int)> onMood,
        std::function<void(double)> onIntensity, QWidget* parent = nullptr);
    ~DevMenuControlPanelContainerView() override;

    IntensityCubit& intensity() const { return *m_intensity; }
    MoodCubit& mood() const { return *m_mood; }
    ResponsiveBuilder* bottomSheetView() const { return m_bottomSheet; }
    // The sheet the current window size shows.
    CustomBottomSheet* sheet() const;

private:
    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<IntensityCubit> m_intensity;
    std::shared_ptr<MoodCubit> m_mood;
    ResponsiveBuilder* m_bottomSheet;
};

} // namespace sonorell
