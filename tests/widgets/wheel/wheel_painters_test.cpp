/*
 * Checks the wheel's painters by drawing them offscreen and sampling pixels at polar positions
 * around the middle of a 200 by 200 canvas. Small factories build sectors in strongly different
 * colours, render turns a painter into an image, and looksLike decides which of the colours a
 * sample belongs to. Other tests compare whole images to see whether a shadow or a palette switch
 * changes anything, or ask painters whether they need a repaint without drawing at all. The
 * palette flag and colours are shared by the process, so the fixture resets them after each test.
 */
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/wheel/wheel_boarder_sector_painter.h"
#include "common/widgets/wheel/wheel_center.h"
#include "common/widgets/wheel/wheel_center_painter.h"
#include "common/widgets/wheel/wheel_pressed_sector_painter.h"
#include "common/widgets/wheel/wheel_sector_painter.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace sonorell::tests {
namespace {

using enum BorderSideShadow;

constexpr double kPi = std::numbers::pi;
// On a canvas reaching 100 from its centre this leaves 10 free outside the rim, so samples at
// kRadius + 3 still land on the image.
constexpr double kRadius = 90;
// A ring sector on the right: from -22.5 to 22.5 degrees.
constexpr double kStart = -kPi / 8;
constexpr double kSweep = kPi / 4;
// The sector's edges again, in the degrees that polar takes: -22.5 plus a sweep of 45 gives 22.5.
// They have to change together with kStart and kSweep.
constexpr double kEndDegrees = 22.5;
constexpr double kStartDegrees = -22.5;
const QSizeF kCanvas(200, 200);

const QColor kRim(200, 40, 40);
const QColor kRing(40, 200, 40);
const QColor kInner(40, 40, 200);
const QColor kNone(Qt::transparent);

// Zero degrees points right, and since y grows downwards, positive angles run clockwise: polar(60,
// 90) is (100, 160), below the centre.
QPointF polar(double radius, double degrees)
{
    const double radians = degrees * kPi / 180;
    return QPointF(100, 100) + QPointF(std::cos(radians), std::sin(radians)) * radius;
}

// Rendered at four times the pixels, so that fractions of a degree near an edge are whole pixels.
QImage render(const CustomPainter& painter)
{
    return renderOffscreen(kCanvas, 4, [&](QPainter& canvas) { painter.paint(canvas, kCanvas); });
}

// Any two of the three solid colours differ by 160 in two channels, a distance of 320. Alpha
// counts threefold, which sets empty canvas far apart from any fill: kRim against kNone gives 200
// + 40 + 40 + 3 * 255 = 1045.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
        + 3 * std::abs(a.alpha() - b.alpha());
}

// Which of the candidates the sample is closest to: blurred edge shadows tint the fills a little,
// but never enough to make one look like another.
::testing::AssertionResult looksLike(
    const QImage& image, QPointF at, const QColor& expected, const std::vector<QColor>& candidates)
{
    QColor actual = pixelAt(image, at);
    // The colour channels of a fully transparent pixel mean nothing, but would still add to the
    // distance, so such a pixel is replaced by kNone.
    if (actual.alpha() == 0) {
        actual = kNone;
    }
    for (const QColor& other : candidates) {
        // A tie counts as a failure. An opaque (120, 40, 120) is 160 away from both kRim and
        // kInner, so it passes as neither.
        if (other != expected && distance(actual, other) <= distance(actual, expected)) {
            return ::testing::AssertionFailure()
                << "at (" << at.x() << ", " << at.y() << ") " << actual.name(QColor::HexArgb).toStdString()
                << " is nearer " << other.name(QColor::HexArgb).toStdString() << " than "
                << expected.name(QColor::HexArgb).toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

// By default there are no shadows, so the geometry can be sampled undisturbed. The arguments let
// the shadow and repaint tests vary one property at a time.
WheelBoarderSectorPainter border(QList<BorderSideShadow> shadows = {}, QColor light = QColor(255, 255, 255),
    QColor dark = QColor(0, 0, 0), QColor ring = kRing)
{
    return WheelBoarderSectorPainter(kRadius, kStart, kSweep,
        { .rim = kRim, .ring = ring, .inner = kInner, .lightShadow = light, .darkShadow = dark }, shadows);
}

WheelPressedSectorPainter pressed(QList<BorderSideShadow> shadows = {}, QColor light = QColor(255, 255, 255))
{
    return WheelPressedSectorPainter(kRadius, kStart, kSweep,
        { .outer = kRim, .inner = kInner, .lightShadow = light, .darkShadow = QColor(0, 0, 0) }, shadows);
}

// Only the colour stops are set; the end points stay at Qt's defaults of (0, 0) and (1, 1). A
// different outer colour is enough to make two gradients unequal, which the repaint test uses.
QLinearGradient separator(QColor outer = QColor(255, 255, 255))
{
    QLinearGradient gradient;
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(1, outer);
    return gradient;
}

class WheelPaintersTest : public ::testing::Test {
protected:
    // GoogleTest runs this even after a failed assertion, so a test that switches the palette
    // cannot pass it on to the next one.
    void TearDown() override
    {
        appSwitches().useOldColorPalette = false;
        resetPalettes();
    }
};

TEST_F(WheelPaintersTest, FlatSectorFillsItsSliceOnly)
{
    // The fill's green is only 40 while the separator ends in white, so the green channel at the
    // start edge tells how strongly the separator shows there.
    const QImage image = render(WheelSectorPainter(kRadius, kStart, kSweep, kRim, separator()));
    const std::vector<QColor> all { kRim, kNone };
    EXPECT_TRUE(looksLike(image, polar(60, 0), kRim, all));
    EXPECT_TRUE(looksLike(image, polar(kRadius + 3, 0), kNone, all));
    // At radius 60 one degree is about 1.05 canvas units, or some 4 pixels of the enlarged image,
    // which is enough to get past the smoothed edge.
    EXPECT_TRUE(looksLike(image, polar(60, kEndDegrees + 1), kNone, all));
    EXPECT_TRUE(looksLike(image, polar(60, kStartDegrees - 1), kNone, all));
    // The separator brightens the start edge towards the rim.
    EXPECT_GT(pixelAt(image, polar(85, kStartDegrees + 0.3)).green(), 120);
    saveToGallery(image, QStringLiteral("wheel_sector_flat"));
}

TEST_F(WheelPaintersTest, BorderSectorRimRingAndInnerFace)
{
    for (const bool legacy : { false, true }) {
        SCOPED_TRACE(legacy ? "legacy" : "standard");
        appSwitches().useOldColorPalette = legacy;
        const QImage image = render(border());
        const std::vector<QColor> all { kRim, kRing, kInner, kNone };
        // These three samples go outwards along the middle of the sector: 40 lies in the inner
        // face, 84 in the ring and 88 in the rim.
        EXPECT_TRUE(looksLike(image, polar(40, 0), kInner, all));
        EXPECT_TRUE(looksLike(image, polar(84, 0), kRing, all));
        EXPECT_TRUE(looksLike(image, polar(88, 0), kRim, all));
        // The rim runs 2 degrees past the end.
        EXPECT_TRUE(looksLike(image, polar(88, kEndDegrees + 1.5), kRim, all));
        // The rim should end at 22.5 + 2 = 24.5 degrees, so the samples at 24 and 25 enclose that
        // edge from both sides.
        EXPECT_TRUE(looksLike(image, polar(88, kEndDegrees + 2.5), kNone, all));
        // The ring starts 1.2 degrees late and ends with the sector.
        EXPECT_TRUE(looksLike(image, polar(84, kStartDegrees + 0.5), kRim, all));
        // The ring should begin at -22.5 + 1.2 = -21.3 degrees: the sample at -22 still shows the
        // rim, this one at -20.5 the ring.
        EXPECT_TRUE(looksLike(image, polar(84, kStartDegrees + 2), kRing, all));
        EXPECT_TRUE(looksLike(image, polar(84, kEndDegrees + 1), kRim, all));
        // The inner face starts 1 degree late; under the legacy palette it keeps the full sweep.
        EXPECT_TRUE(looksLike(image, polar(70, kStartDegrees + 0.4), kRim, all));
        // Starting at -21.5 with the full sweep of 45, the legacy inner face reaches 23.5 degrees
        // and so covers the sample at 23. Under the standard palette the face has ended by then
        // and the rim shows.
        EXPECT_TRUE(looksLike(image, polar(70, kEndDegrees + 0.5), legacy ? kInner : kRim, all));
        EXPECT_TRUE(looksLike(image, polar(kRadius + 3, 0), kNone, all));
        saveToGallery(image,
            legacy ? QStringLiteral("wheel_sector_border_legacy") : QStringLiteral("wheel_sector_border"));
    }
}

TEST_F(WheelPaintersTest, BorderSectorLeavesOutTopAndRightLightShadowsUnderTheLegacyPalette)
{
    const QList<BorderSideShadow> listed { topLightShadow, topDarkShadow, rightLightShadow };
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        // Equal images mean that none of the three listed shadows, the dark top one included,
        // leaves a trace. Under the standard palette at least one of them has to change a pixel.
        const bool same = render(border(listed)) == render(border());
        EXPECT_EQ(same, legacy) << (legacy ? "legacy" : "standard");
    }
    // The dark edges are drawn in either palette.
    appSwitches().useOldColorPalette = true;
    EXPECT_NE(render(border({ leftDarkShadow, rightDarkShadow })), render(border()));
}

TEST_F(WheelPaintersTest, PressedSectorRimInnerFaceAndShadows)
{
    const QImage image = render(pressed());
    const std::vector<QColor> all { kRim, kInner, kNone };
    EXPECT_TRUE(looksLike(image, polar(50, 0), kInner, all));
    EXPECT_TRUE(looksLike(image, polar(88, 0), kRim, all));
    EXPECT_TRUE(looksLike(image, polar(88, kEndDegrees + 1.5), kRim, all));
    EXPECT_TRUE(looksLike(image, polar(88, kEndDegrees + 2.5), kNone, all));
    EXPECT_TRUE(looksLike(image, polar(kRadius + 3, 0), kNone, all));
    saveToGallery(image, QStringLiteral("wheel_sector_pressed"));

    // The palette flag plays no part; the listed shadows do.
    const QList<BorderSideShadow> listed { topLightShadow, leftDarkShadow, rightLightShadow };
    // The same sector is drawn before and after the flag is set, and the two images have to match
    // pixel for pixel.
    const QImage shaded = render(pressed(listed));
    appSwitches().useOldColorPalette = true;
    EXPECT_EQ(render(pressed(listed)), shaded);
    // kRim and kInner both have a green of 40, so the higher green sought below can only come from
    // a white light shadow.
    EXPECT_NE(shaded, image);
    // The light end edge lies 1 degree past the end.
    EXPECT_GT(pixelAt(shaded, polar(60, kEndDegrees + 1)).green(),
        pixelAt(image, polar(60, kEndDegrees + 1)).green());
}

TEST_F(WheelPaintersTest, RepaintRules)
{
    // Holds factories and not painters, because CustomPainter is used through a base pointer and
    // each comparison needs two separate objects. That way a "same" case shows that equal values
    // suffice and identity does not matter.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CustomPainter>()> old;
        std::function<std::unique_ptr<CustomPainter>()> next;
        bool repaints;
    };
    // Each helper returns a factory that outlives the call, so its arguments are captured by
    // value; references to them would dangle by the time the loop runs the factory.
    auto flat = [](QColor color, QLinearGradient gradient, double radius = kRadius) {
        return [=] { return std::make_unique<WheelSectorPainter>(radius, kStart, kSweep, color, gradient); };
    };
    auto framed = [](QList<BorderSideShadow> shadows, QColor light, QColor dark, QColor ring) {
        return
            [=] { return std::make_unique<WheelBoarderSectorPainter>(border(shadows, light, dark, ring)); };
    };
    auto sunk = [](QList<BorderSideShadow> shadows, QColor light) {
        return [=] { return std::make_unique<WheelPressedSectorPainter>(pressed(shadows, light)); };
    };
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor grey(128, 128, 128);
    // Each pair differs in one respect at most. The sector painters follow different rules: new
    // shadow colours alone do not make the border painter repaint, while a new light colour does
    // for the pressed one. An old painter of another type calls for a repaint, and centre painters
    // built with different numbers do not.
    const std::vector<Case> cases {
        { "flat same", flat(kRim, separator()), flat(kRim, separator()), false },
        { "flat colour", flat(kRim, separator()), flat(kRing, separator()), true },
        { "flat gradient", flat(kRim, separator()), flat(kRim, separator(grey)), true },
        { "flat radius", flat(kRim, separator()), flat(kRim, separator(), 80), true },
        { "border same", framed({ topDarkShadow }, white, black, kRing),
            framed({ topDarkShadow }, white, black, kRing), false },
        { "border shadow colours only", framed({ topDarkShadow }, white, black, kRing),
            framed({ topDarkShadow }, grey, grey, kRing), false },
        { "border ring", framed({}, white, black, kRing), framed({}, white, black, kInner), true },
        { "border shadow list", framed({}, white, black, kRing),
            framed({ topDarkShadow }, white, black, kRing), true },
        { "pressed same", sunk({ leftDarkShadow }, white), sunk({ leftDarkShadow }, white), false },
        { "pressed light colour", sunk({}, white), sunk({}, grey), true },
        { "pressed shadow list", sunk({}, white), sunk({ leftDarkShadow }, white), true },
        { "flat after pressed", sunk({}, white), flat(kRim, separator()), true },
        { "centre", [] { return std::make_unique<WheelCenterPainter>(19); },
            [] { return std::make_unique<WheelCenterPainter>(25); }, false },
    };
    for (const Case& c : cases) {
        // Both temporary painters live until the end of the full expression, so the reference to
        // the old one stays valid during the call.
        EXPECT_EQ(c.next()->shouldRepaint(*c.old()), c.repaints) << c.name;
    }
}

TEST_F(WheelPaintersTest, CentreImageIsSeventyFiveLogicalPixelsCentredAndSurvivesAPaletteSwitch)
{
    const QImage& shared = WheelCenterPainter::sharedImage(WheelCenter::kRadius);
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The image spans 75 logical units at the screen's own pixel ratio: with a ratio of 2 it holds
    // 150 by 150 pixels but still measures 75 by 75.
    EXPECT_EQ(shared.size(), QSize(int(std::ceil(75 * ratio)), int(std::ceil(75 * ratio))));
    EXPECT_EQ(shared.deviceIndependentSize(), QSizeF(75, 75));

    // The smallest side is less than the 75 of the image and the others are greater. The samples
    // 19 and 16 from the middle fit even the 40 wide widget, whose half is 20.
    for (const int side : { 40, 120, 300 }) {
        SCOPED_TRACE(side);
        WheelCenter center;
        const QImage image = renderWidget(center, QSize(side, side));
        const QPointF c(side / 2.0, side / 2.0);
        EXPECT_TRUE(colorNear(pixelAt(image, c + QPointF(19, 0)), MainColors::middle1, 24));
        // Half of 75 is 37.5, so a point 39 from the middle lies just outside the image and must
        // be empty. In the 40 wide widget that point would be off the canvas.
        if (side > 80) {
            EXPECT_EQ(pixelAt(image, c + QPointF(39, 0)).alpha(), 0);
            EXPECT_EQ(pixelAt(image, c + QPointF(0, -39)).alpha(), 0);
        }
        EXPECT_GT(pixelAt(image, c + QPointF(16, 16)).alpha(), 0);
    }

    // Rendered before the switch and compared with a new widget made after it, so the match cannot
    // come from something the first widget kept. The address check below adds that the shared
    // image was not replaced by another object.
    WheelCenter before;
    const QImage first = renderWidget(before, QSize(120, 120));
    appSwitches().useOldColorPalette = true;
    MainColors::applyPalette(true);
    WheelCenter after;
    EXPECT_EQ(renderWidget(after, QSize(120, 120)), first);
    EXPECT_EQ(&WheelCenterPainter::sharedImage(WheelCenter::kRadius), &shared);
    saveToGallery(renderWidget(after, QSize(120, 120), 2, MainColors::dark), QStringLiteral("wheel_center"));
}

} // namespace
} // namespace sonorell::tests
