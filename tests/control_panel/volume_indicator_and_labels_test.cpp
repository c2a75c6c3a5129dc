// The volume mixer button's dot and colour, and how a global ambience's name is laid out.
#include "common/blocs/skin/skin_state.h"
#include "common/widgets/painting/hex_color.h"
#include "features/soundboard/view/global_ambience_icon_button.h"
#include "features/soundboard/view/volume_indicator_overlay.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// Checks where the volume dot lies, which colour it takes and how an ambience name becomes a
// button label. The position and label tests run a table of cases through functions that need no
// widget object. The colour test first tries hexColor alone on good and bad texts, then dotColor
// on skin states with and without colours. The label test passes the result of labelText straight
// on to labelShift.
TEST(VolumeIndicatorTest, DotStandsWhereTheVolumesBalance)
{
    struct Case {
        double music;
        double local;
        double global;
        QPointF center;
    };
    const double third = 1.0 / 3;
    for (const Case& c : {
             // A single volume puts the dot on its own corner. Equal thirds give the mean of the
             // corners: x = (16 + 8 + 24) / 3 = 16 and y = (8 + 24 + 24) / 3 = 18.67.
             Case { 1, 0, 0, { 16, 8 } },
             Case { 0, 1, 0, { 8, 24 } },
             Case { 0, 0, 1, { 24, 24 } },
             Case { third, third, third, { 16, 18.67 } },
         }) {
        const QPointF center = VolumeIndicatorOverlay::dotCenter(
            VolumeControlsState(c.music, c.local, c.global, 0.8, 1, false));
        // The tolerance is needed because the table rounds 56 / 3 to 18.67.
        EXPECT_NEAR(center.x(), c.center.x(), 0.01) << c.music << ' ' << c.local << ' ' << c.global;
        EXPECT_NEAR(center.y(), c.center.y(), 0.01) << c.music << ' ' << c.local << ' ' << c.global;
    }
}

TEST(VolumeIndicatorTest, HexColorWithAndWithoutHashAndTheBuiltInColourOtherwise)
{
    const QColor fallback = QColor::fromRgba(0xFF7F7BFF);
    struct Case {
        const char* text;
        QRgb argb;
    };
    for (const Case& c : {
             // The digits are read as one number and added to 0xFF000000, so "#abc" is 0xABC and
             // not the CSS short form. For "#01FF0000" the sum is 0x100FF0000, whose low 32 bits
             // are 0x00FF0000.
             Case { "DC5897", 0xFFDC5897 },
             Case { "#DC5897", 0xFFDC5897 },
             Case { "#abc", 0xFF000ABC },
             // An eight-digit text keeps the low 32 bits of the sum, as an ARGB value does.
             Case { "#01FF0000", 0x00FF0000 },
             Case { "", fallback.rgba() },
             Case { "#", fallback.rgba() },
             Case { "red", fallback.rgba() },
             Case { "#123456789", fallback.rgba() },
             Case { "-12", fallback.rgba() },
         }) {
        // Comparing rgba() includes the alpha, which the eight-digit case brings down to zero.
        EXPECT_EQ(hexColor(QString::fromLatin1(c.text), fallback).rgba(), c.argb) << c.text;
    }

    // The skin's first colour pair gives the dot its colour; no skin or no colours, the built-in.
    EXPECT_EQ(VolumeIndicatorOverlay::dotColor(nullptr), fallback);
    const SkinStates initial = SkinInitialState();
    EXPECT_EQ(VolumeIndicatorOverlay::dotColor(&initial), fallback);
    const SkinStates bare = SkinSelectedState({}, Skin({}));
    EXPECT_EQ(VolumeIndicatorOverlay::dotColor(&bare), fallback);
    // The two colours of the pair differ so that the check can tell them apart: the dot takes the
    // second one, 22AA33.
    const SkinStates coloured = SkinSelectedState(
        {}, Skin({ .colors = { SkinColors(QStringLiteral("111111"), QStringLiteral("#22AA33")) } }));
    EXPECT_EQ(VolumeIndicatorOverlay::dotColor(&coloured), QColor(0x22, 0xAA, 0x33));
}

TEST(GlobalAmbienceLabelTest, LongSingleWordsShiftLeftAndBlanksBreakLines)
{
    struct Case {
        const char* name;
        const char* label;
        double shift;
    };
    for (const Case& c : {
             Case { "Thunderbolt", "Thunderbolt", 12 },
             Case { "Waterfalls", "Waterfalls", 0 },
             Case { "Heavy Thunderstorm", "Heavy\nThunderstorm", 0 },
             Case { "Rain", "Rain", 0 },
         }) {
        const QString label = GlobalAmbienceIconButton::labelText(QString::fromLatin1(c.name));
        EXPECT_EQ(label, QString::fromLatin1(c.label));
        // The shift is worked out from the broken label, not from the name: "Thunderstorm" is
        // longer than "Thunderbolt" but stays at 0 because its label has two lines.
        EXPECT_EQ(GlobalAmbienceIconButton::labelShift(label), c.shift) << c.name;
    }
}

} // namespace
} // namespace sonorell::testing
