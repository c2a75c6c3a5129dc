/*
 * Keeps one table that pairs each palette field with its standard and its legacy colour;
 * applyPalette copies one of the two columns into the fields. The first copy runs during static
 * initialisation, so static initialisers in other translation units may still find invalid colours
 * here.
 */
#include "common/constants/main_colors.h"

#include "common/constants/accent_colors.h"
#include "common/extensions/color_extension.h"

#include <array>

namespace sonorell {

namespace {

struct PaletteEntry {
    // Points at the static field itself. Taking the address is fine before the field is
    // constructed, but assigning through it has to wait until then.
    QColor* field;
    QRgb standard;
    QRgb legacy;
};

// A local static, so it is built when applyPalette first asks for it. A new colour needs both a
// row and a larger array size: without the row its field stays invalid, and a size raised without
// a row leaves a null pointer that applyPalette would dereference.
const std::array<PaletteEntry, 12>& palette()
{
    static const std::array<PaletteEntry, 12> entries { {
        { &MainColors::dark, 0xFF0C0C0C, 0xFF17171A },
        { &MainColors::circleButton, 0xFF3C3C3C, 0xFF1E1E21 },
        { &MainColors::middle1, 0xFF0C0C0C, 0xFF2A292E },
        { &MainColors::middle2, 0xFF232323, 0xFF46454D },
        { &MainColors::buttonColor, 0xFF2D2D2D, 0xFF2A292E },
        { &MainColors::soundboardBackground1, 0xFF191919, 0xFF2A292E },
        { &MainColors::soundboardBackground2, 0xFF2E2D30, 0xFF46454D },
        { &MainColors::bottomDrawerColor, 0xFF0F0F0F, 0xFF1E1E21 },
        { &MainColors::light1, 0xFF959595, 0xFF757380 },
        { &MainColors::light2, 0xFF959595, 0xFFA4A1B2 },
        { &MainColors::light3, 0xFFFFFFFF, 0xFFD5D2E2 },
        { &MainColors::ultraLight, 0xFFFFFFFF, 0xFFF0EDFF },
    } };
    return entries;
}

} // namespace

QColor MainColors::dark;
QColor MainColors::circleButton;
QColor MainColors::middle1;
QColor MainColors::middle2;
QColor MainColors::buttonColor;
QColor MainColors::soundboardBackground1;
QColor MainColors::soundboardBackground2;
QColor MainColors::bottomDrawerColor;
QColor MainColors::light1;
QColor MainColors::light2;
QColor MainColors::light3;
QColor MainColors::ultraLight;

namespace {

// Initialised after the fields above (one translation unit keeps definition order), so the
// fields hold the standard palette before anything runs.
const bool kStandardPaletteApplied = (MainColors::applyPalette(false), true);

} // namespace

void MainColors::applyPalette(bool useOldColorPalette)
{
    for (const PaletteEntry& entry : palette()) {
        *entry.field = QColor::fromRgba(useOldColorPalette ? entry.legacy : entry.standard);
    }
}

QColor MainColors::playingColorOutsideWheel()
{
    // With color1 at 5b58dc, red moves from 40 towards 91 and ends near 51.
    return lerpColor(QColor::fromRgba(0xFF282828), AccentColors::color1, 0.22);
}

} // namespace sonorell
