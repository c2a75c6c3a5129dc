/*
 * Builds the developer panel whose sliders set intensity and mood. A moved slider writes into a
 * cubit the container owns, and the cubit's new state returns through state bindings, both to the
 * slider views and to the handlers the container was given. Since the cubit holds the value,
 * several sliders over the same cubit stay in step. The sheet exists in two forms, with and
 * without preview, and each form builds its widgets at its first show. The container must
 * therefore keep the cubits and the scope alive for as long as a form may still call its
 * factories.
 */
#include "features/drawer/view/dev_menu/dev_menu_control_panel_container_view.h"

#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/indicators/custom_bottom_sheet.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/responsive_builder.h"
#include "common/widgets/slider/sr_slider.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/view/slider_horizontal_layout.h"
#include "features/soundboard/view/slider_style.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace sonorell {

namespace {

QVBoxLayout* fill(QWidget* widget)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// One form of the bottom sheet, made when it is first shown: the form the window size does not
// choose never builds its sliders, which would otherwise go unpainted.
class LazySheetForm : public QWidget {
public:
    // The fixed vertical policy makes the height follow sizeHint() exactly, so the form is as tall
    // as its sheet and no taller.
    explicit LazySheetForm(std::function<CustomBottomSheet*()> make)
        : m_make(std::move(make))
    {
        fill(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    CustomBottomSheet* sheet() const { return m_sheet; }

    // Before the first show there is no sheet to ask, so the form claims no room.
    QSize sizeHint() const override { return m_sheet ? m_sheet->sizeHint() : QSize(0, 0); }

protected:
    void showEvent(QShowEvent* event) override
    {
        // Later shows find the sheet already made and keep it, together with the state of its
        // widgets.
        if (!m_sheet) {
            m_sheet = m_make();
            layout()->addWidget(m_sheet);
            // The size hint has just changed from 0 x 0 to that of the sheet, so the surrounding
            // layout has to ask for it again.
            updateGeometry();
        }
        QWidget::showEvent(event);
    }

private:
    std::function<CustomBottomSheet*()> m_make;
    CustomBottomSheet* m_sheet = nullptr;
};

} // namespace

// ---- intensity

DevIntensityControlsView::DevIntensityControlsView(
    IntensityCubit& intensity, const AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_slider(makeSoundboardSlider(kSliderKey))
    , m_labels(
          new SliderLabelsRow({ QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High") },
              SliderLabelLook::emphasis))
{
    fill(this)->addWidget(new SliderHorizontalLayout(QString::fromLatin1(kTitle), m_slider, m_labels, 0,
        scope.find<SysGestureExclusionBloc>().get(), this));
    // The cubit is borrowed, not owned: whoever creates this view must keep it alive while the
    // slider can still report changes.
    IntensityCubit* holder = &intensity;
    m_slider->setOnChanged([holder](double value) { holder->setIntensity(value); });
    bindState<IntensityCubit>(*this, intensity, [this](const double& value) { showIntensity(value); });
    // Shows the value held at construction, so the slider and labels are right without waiting for
    // a first change.
    showIntensity(intensity.state());
}

QList<bool> DevIntensityControlsView::markedLabels(double intensity)
{
    QList<bool> marked;
    for (int i = 0; i < 3; ++i) {
        // Both bounds are inclusive, so a value on a boundary marks two labels: 0.5 gives Low and
        // Medium, 1.0 gives Medium and High, while 0.75 gives Medium alone. Dividing by 2.0
        // matters, as i / 2 would round down to whole numbers.
        marked << (i / 2.0 <= intensity && intensity <= (i + 1) / 2.0);
    }
    return marked;
}

void DevIntensityControlsView::showIntensity(double intensity)
{
    m_slider->setValue(intensity);
    m_labels->setMarked(markedLabels(intensity));
}

// ---- mood

DevMoodsControlsView::DevMoodsControlsView(MoodCubit& mood, const AppScope& scope, QWidget* parent)
    : QWidget(parent)
    , m_slider(new SRSlider)
{
    m_slider->setObjectName(QString::fromLatin1(kSliderKey));
    m_slider->setTheme(moodSliderTheme());
    m_slider->setRange(0, 2);
    // Two divisions over the range 0 to 2 leave the stops 0, 1 and 2, one for each mood.
    m_slider->setDivisions(2);
    fill(this)->addWidget(new SliderHorizontalLayout(QString::fromLatin1(kTitle), m_slider, nullptr, 0,
        scope.find<SysGestureExclusionBloc>().get(), this));
    MoodCubit* holder = &mood;
    // The slider reports a double. Rounding keeps a value just below a stop on that stop: 1.9999
    // becomes 2, where a plain cast would give 1.
    m_slider->setOnChanged([holder](double value) { holder->setMood(static_cast<int>(std::lround(value))); });
    bindState<MoodCubit>(*this, mood, [this](const int& value) { showMood(value); });
    showMood(mood.state());
}

QString DevMoodsControlsView::moodLabel(int mood)
{
    switch (mood) {
    case 0:
        return QStringLiteral("Dark");
    case 2:
        return QStringLiteral("Bright");
    // Covers 1 and also a value outside 0 to 2, so the slider has a label in every case.
    default:
        return QStringLiteral("Medium");
    }
}

void DevMoodsControlsView::showMood(int mood)
{
    m_slider->setValue(mood);
    m_slider->setLabel(moodLabel(mood));
}

// ---- container

DevMenuControlPanelContainerView::DevMenuControlPanelContainerView(std::shared_ptr<const AppScope> scope,
    std::function<void(int)> onMood, std::function<void(double)> onIntensity, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
{
    setObjectName(QStringLiteral("dev_menu_control_panel"));
    const std::shared_ptr<SceneBloc> scenes = requiredInScope<SceneBloc>(*m_scope);
    m_intensity = std::make_shared<IntensityCubit>(*scenes, kFirstIntensity);
    m_mood = std::make_shared<MoodCubit>(*scenes, kFirstMood);
    // Bound here once: the sheet and its preview each show their own sliders over these holders.
    bindState<IntensityCubit>(*this, *m_intensity, [onIntensity](const double& value) {
        // A caller may pass an empty handler, and calling an empty std::function would throw.
        if (onIntensity) {
            onIntensity(value);
        }
    });
    bindState<MoodCubit>(*this, *m_mood, [onMood](const int& value) {
        if (onMood) {
            onMood(value);
        }
    });

    // The factories run later, at a form's first show, so they capture pointers to objects held by
    // members rather than anything local to this constructor.
    IntensityCubit* intensity = m_intensity.get();
    MoodCubit* mood = m_mood.get();
    const AppScope* own = m_scope.get();
    // Each call returns a fresh list of factories, since a widget can have only one parent and the
    // two forms cannot share their sliders.
    const auto children = [intensity, mood, own] {
        return std::vector<CustomBottomSheet::ChildFactory> {
            [intensity, own]() -> QWidget* { return new DevIntensityControlsView(*intensity, *own); },
            []() -> QWidget* {
                auto* gap = new QWidget();
                gap->setFixedHeight(kSheetGap);
                return gap;
            },
            [mood, own]() -> QWidget* { return new DevMoodsControlsView(*mood, *own); },
        };
    };
    // With the small layout the intensity slider also shows below the handle.
    m_bottomSheet = new ResponsiveBuilder(
        new LazySheetForm([children] { return new CustomBottomSheet(children(), /*hidePreview=*/true); }),
        new LazySheetForm([children] { return new CustomBottomSheet(children(), /*hidePreview=*/false); }),
        nullptr, this);
    fill(this)->addWidget(m_bottomSheet);
}

DevMenuControlPanelContainerView::~DevMenuControlPanelContainerView()
{
    // The sliders go with this widget; the holders stop following the scenes first.
    m_intensity->close();
    m_mood->close();
}

CustomBottomSheet* DevMenuControlPanelContainerView::sheet() const
{
    // The cast relies on both forms given to the ResponsiveBuilder being LazySheetForms; another
    // kind of child there would break it. The result is also null while the current form has not
    // been shown yet.
    const auto* form = static_cast<const LazySheetForm*>(m_bottomSheet->currentChild());
    return form != nullptr ? form->sheet() : nullptr;
}

} // namespace sonorell
