/*
 * Tests that a slider reports a drag as a start, changes and an end, while the value itself
 * belongs to the owner. The fixture sends mouse events at fractions of the track, and the three
 * callbacks append to one list, so order and values are compared together. The change callback
 * normally writes the value back with setValue; clearing ownerFollows cuts that loop and shows
 * what the slider does alone. Other tests read the geometry of thumb, ticks and label, or sample
 * pixels of a rendered image.
 */
#include "common/widgets/slider/gradient_slider_track_shape.h"
#include "common/widgets/slider/groove_slider_tick_mark_shape.h"
#include "common/widgets/slider/round_slider_thump_shape.h"
#include "common/widgets/slider/sr_slider.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sonorell;
using sonorell::tests::colorNear;
using sonorell::tests::pixelAt;
using sonorell::tests::renderWidget;

namespace {

struct Call {
    char kind; // 's'tart, 'c'hange, 'e'nd
    double value;
    // Positions turn into values through floating-point division.
    bool operator==(const Call& other) const
    {
        return kind == other.kind && std::abs(value - other.value) < 1e-9;
    }
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as c(0.25)
// instead of raw bytes, so it must stay in the namespace of Call.
std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << call.kind << '(' << call.value << ')';
}

class SRSliderTest : public ::testing::Test {
protected:
    // A box 300 wide, so the track runs over 296 pixels from x = 26 (narrow margins).
    static constexpr int kWidth = 300 + 2 * SRSlider::kHorizontalPadding;
    static constexpr double kTrackLeft = SRSlider::kHorizontalPadding + 2;
    static constexpr double kTrackWidth = 296;

    void SetUp() override
    {
        slider.resize(kWidth, 70);
        slider.setOnChangeStart([this](double v) { calls.push_back({ 's', v }); });
        slider.setOnChanged([this](double v) {
            calls.push_back({ 'c', v });
            // Plays an owner that accepts the change: setValue runs inside the callback, while the
            // slider is still handling the mouse event.
            if (ownerFollows) {
                slider.setValue(v);
            }
        });
        slider.setOnChangeEnd([this](double v) { calls.push_back({ 'e', v }); });
    }
    void TearDown() override { sonorell::tests::resetPalettes(); }

    // Fraction 0.25 gives 26 + 74 = 100. Fractions outside 0 to 1 are allowed and land past the
    // track's ends, such as 618 for 2.0.
    static double xAt(double fraction) { return kTrackLeft + fraction * kTrackWidth; }

    // A move names no button as its cause but holds the left one, while a release names the left
    // button and holds none. Height 35 is the middle of the 70 pixel high slider. sendEvent
    // returns after the event is handled, so the calls can be checked straight away.
    void mouse(QEvent::Type type, double fraction)
    {
        const QPointF pos(xAt(fraction), 35);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, slider.mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(&slider, &event);
    }
    void press(double fraction) { mouse(QEvent::MouseButtonPress, fraction); }
    void move(double fraction) { mouse(QEvent::MouseMove, fraction); }
    void release(double fraction) { mouse(QEvent::MouseButtonRelease, fraction); }

    SRSlider slider;
    std::vector<Call> calls;
    bool ownerFollows = true;
};

} // namespace

TEST_F(SRSliderTest, PressDragAndReleaseReportInOrder)
{
    slider.setValue(0.1);
    press(0.25);
    move(0.5);
    move(0.5); // no new value: nothing to report
    move(2.0); // beyond the end: the maximum
    release(2.0);
    // The start carries the value held before the press, 0.1; the pressed position follows as the
    // first change.
    const std::vector<Call> expected { { 's', 0.1 }, { 'c', 0.25 }, { 'c', 0.5 }, { 'c', 1.0 },
        { 'e', 1.0 } };
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(slider.isDragging());
}

TEST_F(SRSliderTest, PressAndReleaseWithoutMovementReportTheTrackPosition)
{
    press(0.75);
    release(0.75);
    const std::vector<Call> expected { { 's', 0.0 }, { 'c', 0.75 }, { 'e', 0.75 } };
    EXPECT_EQ(calls, expected);
    // A press where the thumb already stands changes nothing.
    calls.clear();
    press(0.75);
    release(0.75);
    const std::vector<Call> unchanged { { 's', 0.75 }, { 'e', 0.75 } };
    EXPECT_EQ(calls, unchanged);
}

TEST_F(SRSliderTest, ThumbStaysAtTheOwnersValueDuringADrag)
{
    ownerFollows = false;
    slider.setValue(0.5);
    const QPointF before = slider.thumbCenter();
    press(0.9);
    move(0.8);
    EXPECT_EQ(slider.thumbCenter(), before);
    release(0.8);
    // The end carries the last pointer value, 0.8, although the slider itself still holds 0.5.
    const std::vector<Call> expected { { 's', 0.5 }, { 'c', 0.9 }, { 'c', 0.8 }, { 'e', 0.8 } };
    EXPECT_EQ(calls, expected);
}

TEST_F(SRSliderTest, DividedRangeSnapsToItsStops)
{
    slider.setRange(0, 2);
    slider.setDivisions(2);
    struct Case {
        double fraction;
        Qt::LayoutDirection direction;
        double value;
    };
    // The fraction times 2 is rounded to the nearest stop: 0.24 gives 0.48 and so 0, 0.26 gives
    // 0.52 and so 1. Right to left the fraction is mirrored first: 0.1 becomes 0.9, then 1.8, then
    // stop 2.
    const Case cases[] = {
        { 0.0, Qt::LeftToRight, 0 },
        { 0.24, Qt::LeftToRight, 0 },
        { 0.26, Qt::LeftToRight, 1 },
        { 0.74, Qt::LeftToRight, 1 },
        { 0.8, Qt::LeftToRight, 2 },
        { 0.1, Qt::RightToLeft, 2 },
        { 0.6, Qt::RightToLeft, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        slider.setLayoutDirection(c.direction);
        // A value below the range differs from every stop, so even a press at stop 0 reports a
        // change. Starting at 0 would leave only the start and the end, and the size check below
        // would fail.
        slider.setValue(-1);
        calls.clear();
        press(c.fraction);
        release(c.fraction);
        // Stops the test here if a call is absent, before the indexes below read past the end.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[1].value, c.value);
        EXPECT_EQ(calls[2].value, c.value);
    }
    // The last case leaves the slider right to left, which would mirror the ticks expected here
    // from left to right at 26, 174 and 322.
    slider.setLayoutDirection(Qt::LeftToRight);
    const QList<QPointF> ticks = slider.tickCenters();
    ASSERT_EQ(ticks.size(), 3);
    EXPECT_DOUBLE_EQ(ticks[0].x(), kTrackLeft);
    EXPECT_DOUBLE_EQ(ticks[1].x(), kTrackLeft + kTrackWidth / 2);
    EXPECT_DOUBLE_EQ(ticks[2].x(), kTrackLeft + kTrackWidth);
}

TEST_F(SRSliderTest, ValueLabelShowsOnlyWhileDragging)
{
    SliderTheme theme;
    theme.valueIndicatorColor = QColor(255, 0, 0);
    slider.setTheme(theme);
    slider.setLabel("Neutral");
    slider.setValue(0.5);
    // Samples 3 pixels inside the label's left edge. The rectangle is read even while the label is
    // hidden, so the same spot can be checked for the absence of red.
    const auto labelEdge = [this](const QImage& image) {
        const QRectF label = slider.valueLabelRect();
        return pixelAt(image, QPointF(label.left() + 3, label.center().y()));
    };
    EXPECT_FALSE(slider.isValueLabelShown());
    EXPECT_FALSE(colorNear(labelEdge(renderWidget(slider, slider.size())), QColor(255, 0, 0)));

    // The thumb already stands at 0.5, so the label has to appear on the press itself, without a
    // change of value.
    press(0.5);
    EXPECT_TRUE(slider.isValueLabelShown());
    const QRectF label = slider.valueLabelRect();
    EXPECT_LT(label.bottom(), slider.thumbCenter().y() - 10);
    EXPECT_NEAR(label.center().x(), slider.thumbCenter().x(), 0.5);
    EXPECT_TRUE(colorNear(labelEdge(renderWidget(slider, slider.size())), QColor(255, 0, 0)));

    release(0.5);
    EXPECT_FALSE(slider.isValueLabelShown());
    // A slider without a label shows none while dragged.
    slider.setLabel({});
    press(0.5);
    EXPECT_FALSE(slider.isValueLabelShown());
    release(0.5);
}

TEST_F(SRSliderTest, OwnerSetValueMovesTheThumbWithoutReporting)
{
    slider.setValue(0.25);
    EXPECT_DOUBLE_EQ(slider.thumbCenter().x(), xAt(0.25));
    EXPECT_DOUBLE_EQ(slider.thumbCenter().y(), 35);
    slider.setValue(1.5);
    EXPECT_DOUBLE_EQ(slider.thumbCenter().x(), xAt(1));
    slider.setValue(-3);
    EXPECT_DOUBLE_EQ(slider.thumbCenter().x(), xAt(0));
    // Mirrored, the value 0.25 lies three quarters along from the left, at 26 + 222 = 248.
    slider.setLayoutDirection(Qt::RightToLeft);
    slider.setValue(0.25);
    EXPECT_DOUBLE_EQ(slider.thumbCenter().x(), xAt(0.75));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SRSliderTest, DisabledTrackUsesTheDisabledColours)
{
    SliderTheme theme;
    theme.inactiveTrackColor = QColor(0, 255, 0);
    theme.disabledInactiveTrackColor = QColor(255, 0, 0);
    theme.trackShape = std::make_shared<GradientSliderTrackShape>(false, false);
    slider.setTheme(theme);
    // The inactive part shows along the groove's edge, the track being 33 to 37.
    const QPointF past(xAt(0.8), 32.5);
    // The value is still 0, so the point at 0.8 lies well past the thumb. The checks ask only
    // which channel leads by more than 20, because a pixel on the groove's edge need not show the
    // pure theme colour.
    const QColor enabled = pixelAt(renderWidget(slider, slider.size()), past);
    slider.setEnabled(false);
    const QColor disabled = pixelAt(renderWidget(slider, slider.size()), past);
    EXPECT_GT(enabled.green(), enabled.red() + 20);
    EXPECT_GT(disabled.red(), disabled.green() + 20);
    // A disabled slider takes no drag.
    press(0.5);
    EXPECT_TRUE(calls.empty());
}
