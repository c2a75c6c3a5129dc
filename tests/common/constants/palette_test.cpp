// The colours computed from the palettes at each read.
#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "support/palette_reset.h"

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

class PaletteTest : public ::testing::Test {
protected:
    // One test changes the accents and the other the neutral palette, and both outlive the test
    // unless undone here.
    void TearDown() override { resetPalettes(); }

    static QList<QRgb> stopColors(const QLinearGradient& gradient)
    {
        QList<QRgb> colors;
        for (const QGradientStop& stop : gradient.stops()) {
            colors.append(stop.second.rgba());
        }
        return colors;
    }
};

TEST_F(PaletteTest, PlayingColorOutsideWheelFollowsASkinChangeAtOnce)
{
    // 0x28 + 0.22 * (channel - 0x28), rounded, for 0x5B58DC.
    EXPECT_EQ(MainColors::playingColorOutsideWheel().rgba(), 0xFF333350u);
    // Red becomes 40 + 0.22 * (255 - 40) = 87.3, so 0x57; green and blue become 40 - 0.22 * 40 =
    // 31.2, so 0x1F. No update call is needed in between, unlike for gradientAccent.
    AccentColors::changeColor(QStringLiteral("FF0000"), QStringLiteral("00FF00"));
    EXPECT_EQ(MainColors::playingColorOutsideWheel().rgba(), 0xFF571F1Fu);
}

TEST_F(PaletteTest, DerivedGradientsFollowTheNeutralPaletteAtEachRead)
{
    struct Case {
        bool legacy;
        QList<QRgb> dark;
        QList<QRgb> background;
    };
    const Case cases[] = {
        { false, { 0xFF0C0C0C, 0xFF0C0C0C }, { 0xFF2E2D30, 0xFF191919 } },
        { true, { 0xFF2A292E, 0xFF17171A }, { 0xFF46454D, 0xFF2A292E } },
    };
    for (const Case& c : cases) {
        // The gradients must be fetched after this call: each is returned by value with the
        // colours of the palette then in force.
        MainColors::applyPalette(c.legacy);
        const QLinearGradient dark = GradientColors::darkGrad();
        EXPECT_EQ(stopColors(dark), c.dark) << c.legacy;
        EXPECT_EQ(dark.start(), QPointF(0, 0.5));
        EXPECT_EQ(dark.finalStop(), QPointF(1, 0.5));
        const QLinearGradient background = GradientColors::background();
        EXPECT_EQ(stopColors(background), c.background) << c.legacy;
        // The stops do not reach the ends. With Qt's default spread, the first 26.58% of the
        // height has the plain first colour and everything past 82.2% the plain last one.
        EXPECT_DOUBLE_EQ(background.stops().first().first, 0.2658);
        EXPECT_DOUBLE_EQ(background.stops().last().first, 0.822);
        EXPECT_EQ(background.start(), QPointF(0.5, 0));
        EXPECT_EQ(background.finalStop(), QPointF(0.5, 1));
        EXPECT_EQ(background.coordinateMode(), QGradient::ObjectMode);
    }
}

} // namespace
} // namespace sonorell::tests
