/*
 * Draws sliders and a thumb in the standard and the legacy palette and saves each picture to the
 * gallery. Nothing is asserted about the pixels. Each control is made by a function rather than
 * passed in ready, because its colours and cached shadows must come from the palette applied just
 * before.
 */
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/slider/gradient_slider_track_shape.h"
#include "common/widgets/slider/groove_slider_tick_mark_shape.h"
#include "common/widgets/slider/round_slider_thump_shape.h"
#include "common/widgets/slider/round_slider_thump_widget.h"
#include "common/widgets/slider/sr_slider.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::tests::renderWidget;
using sonorell::tests::saveToGallery;

namespace {

// Renders each control in both palettes for a person to look at; images are rebuilt for each
// palette, as they keep the one they were made with.
void saveInBothPalettes(
    const QString& name, QSize size, const std::function<std::unique_ptr<QWidget>()>& make)
{
    for (const bool legacy : { false, true }) {
        // The order matters: palette first, then empty caches, then the widget. Shadows left from
        // the previous round would otherwise appear in the new palette's picture.
        MainColors::applyPalette(legacy);
        RoundSliderThumpShape::shadowCache().clear();
        GradientSliderTrackShape::shadowCache().clear();
        const std::unique_ptr<QWidget> widget = make();
        const QImage image = renderWidget(*widget, size, 2, MainColors::soundboardBackground1);
        saveToGallery(image, name + (legacy ? QStringLiteral("_legacy") : QStringLiteral("_standard")));
    }
    // The last round leaves legacy images in these static caches, where later tests in the same
    // process would find them.
    RoundSliderThumpShape::shadowCache().clear();
    GradientSliderTrackShape::shadowCache().clear();
    sonorell::tests::resetPalettes();
}

// Reads the dark colour at the moment of the call, so call it inside the make function and not
// ahead of it.
SliderTheme soundboardTheme()
{
    SliderTheme theme;
    theme.inactiveTrackColor = MainColors::dark;
    return theme;
}

} // namespace

TEST(SliderGallery, ContinuousDividedAndThumb)
{
    saveInBothPalettes("slider_continuous", { 348, 70 }, [] {
        auto slider = std::make_unique<SRSlider>();
        slider->setTheme(soundboardTheme());
        slider->setValue(0.6);
        return slider;
    });
    saveInBothPalettes("slider_three_stops_dragged", { 348, 70 }, [] {
        auto slider = std::make_unique<SRSlider>();
        SliderTheme theme = soundboardTheme();
        theme.activeTrackColor = Qt::transparent;
        theme.trackShape = std::make_shared<GradientSliderTrackShape>(false, true);
        theme.tickMarkShape = std::make_shared<GrooveSliderTickMarkShape>();
        slider->setTheme(theme);
        slider->setRange(0, 2);
        slider->setDivisions(2);
        // Two divisions of 0 to 2 give the stops 0, 1 and 2, so the thumb rests on the middle one.
        slider->setValue(1);
        slider->setLabel("Neutral");
        // The thumb's place depends on the widget's size, so the slider takes the size it is
        // rendered at before the press is aimed.
        slider->resize(348, 70);
        const QPointF at = slider->thumbCenter();
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // No release follows, so the picture shows the slider while it is held.
        QApplication::sendEvent(slider.get(), &press);
        return slider;
    });
    saveInBothPalettes("thumb_mixer_tint", { 60, 60 }, [] {
        return std::make_unique<RoundSliderThumpWidget>(RoundSliderThumpShape(10, QColor(0xFF373584)));
    });
}
