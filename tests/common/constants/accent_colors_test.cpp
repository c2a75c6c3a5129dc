// The accent colours a skin sets and the gradient derived from them.
#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "support/qt_printers.h"
#include "support/raised.h"

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// The colours are static state shared by the whole process. A test finds the built-in ones at its
// start because the test before it put them back on teardown.
class AccentColorsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both resets are needed: the gradient holds its own copies of the colours, so restoring
        // the accents alone would leave the colours of its last update in it.
        AccentColors::reset();
        GradientColors::reset();
    }

    static QRgb stopColor(int index)
    {
        // The index must be below the number of stops, as the list does not check it in a release
        // build.
        return GradientColors::gradientAccent.stops().at(index).second.rgba();
    }
};

TEST_F(AccentColorsTest, ParsesHexadecimalTextsToOpaqueColours)
{
    struct Case {
        const char* text;
        QRgb expected;
    };
    const Case cases[] = {
        { "5b58dc", 0xFF5B58DC },
        { "5B58DC", 0xFF5B58DC },
        { "000000", 0xFF000000 },
        { "DC5897", 0xFFDC5897 },
        // A partial alpha byte is overridden: accents are always opaque.
        { "80102030", 0xFF102030 },
    };
    for (const Case& c : cases) {
        const QColor color = AccentColors::parseHexColor(QString::fromLatin1(c.text));
        EXPECT_EQ(color.rgba(), c.expected) << c.text;
        // Reading rgba() converts from other colour models, so the equality above would not prove
        // that the colour is stored as RGB.
        EXPECT_EQ(color.spec(), QColor::Rgb) << c.text;
    }
}

TEST_F(AccentColorsTest, RefusesTextsThatAreNotHexadecimal)
{
    // The last three are forms that common integer parsers accept (a 0x prefix, a leading space, a
    // sign), so a plain number conversion would let them through.
    for (const char* text : { "", "5b58dg", "#5b58dc", "0x5b58dc", " 5b58dc", "-1" }) {
        EXPECT_TRUE(raisedAs<FormatException>([&] {
            AccentColors::parseHexColor(QString::fromLatin1(text));
        })) << text;
    }
}

TEST_F(AccentColorsTest, StartWithTheBuiltInColours)
{
    EXPECT_EQ(AccentColors::colorHexPri, QStringLiteral("5b58dc"));
    EXPECT_EQ(AccentColors::colorHexSec, QStringLiteral("DC5897"));
    EXPECT_EQ(AccentColors::color1.rgba(), 0xFF5B58DCu);
    EXPECT_EQ(AccentColors::color2.rgba(), 0xFFDC5897u);
    EXPECT_EQ(AccentColors::icon.rgba(), 0xFFA4A1B2u);
    EXPECT_EQ(AccentColors::fontColor.rgba(), 0xFFFFFFFFu);
}

TEST_F(AccentColorsTest, AForegroundSetsIconAndFontAndItsAbsenceRestoresThem)
{
    AccentColors::changeColor(QStringLiteral("112233"), QStringLiteral("445566"), QStringLiteral("778899"));
    EXPECT_EQ(AccentColors::colorHexPri, QStringLiteral("112233"));
    EXPECT_EQ(AccentColors::colorHexSec, QStringLiteral("445566"));
    EXPECT_EQ(AccentColors::color1.rgba(), 0xFF112233u);
    EXPECT_EQ(AccentColors::color2.rgba(), 0xFF445566u);
    EXPECT_EQ(AccentColors::icon.rgba(), 0xFF778899u);
    EXPECT_EQ(AccentColors::fontColor.rgba(), 0xFF778899u);

    // Leaving out the third text brings back the built-in icon and font colours; the earlier
    // 778899 is not kept.
    AccentColors::changeColor(QStringLiteral("aabbcc"), QStringLiteral("ddeeff"));
    EXPECT_EQ(AccentColors::color1.rgba(), 0xFFAABBCCu);
    EXPECT_EQ(AccentColors::icon.rgba(), 0xFFA4A1B2u);
    EXPECT_EQ(AccentColors::fontColor.rgba(), 0xFFFFFFFFu);
}

TEST_F(AccentColorsTest, ABadTextChangesNoColour)
{
    // The first text is valid and the second is not. Were each colour assigned as soon as it was
    // parsed, color1 would already be 112233 when the exception came.
    EXPECT_TRUE(raisedAs<FormatException>(
        [] { AccentColors::changeColor(QStringLiteral("112233"), QStringLiteral("nothex")); }));
    EXPECT_EQ(AccentColors::colorHexPri, QStringLiteral("5b58dc"));
    EXPECT_EQ(AccentColors::color1.rgba(), 0xFF5B58DCu);
}

TEST_F(AccentColorsTest, GradientAccentKeepsTheOldColoursUntilUpdated)
{
    const QLinearGradient& gradient = GradientColors::gradientAccent;
    // In object mode the points are fractions of the painted shape, so this runs from left to
    // right at half its height.
    EXPECT_EQ(gradient.start(), QPointF(0.0, 0.5));
    EXPECT_EQ(gradient.finalStop(), QPointF(1.0, 0.5));
    EXPECT_EQ(gradient.coordinateMode(), QGradient::ObjectMode);
    // Stops the test here on another count, before stopColor indexes the list.
    ASSERT_EQ(gradient.stops().size(), 2);
    EXPECT_EQ(stopColor(0), 0xFF5B58DCu);
    EXPECT_EQ(stopColor(1), 0xFFDC5897u);

    AccentColors::changeColor(QStringLiteral("112233"), QStringLiteral("445566"));
    EXPECT_EQ(stopColor(0), 0xFF5B58DCu) << "stale until updated";
    EXPECT_EQ(stopColor(1), 0xFFDC5897u);

    GradientColors::updateGradientAccent();
    EXPECT_EQ(stopColor(0), 0xFF112233u);
    EXPECT_EQ(stopColor(1), 0xFF445566u);
}

} // namespace
} // namespace sonorell::tests
