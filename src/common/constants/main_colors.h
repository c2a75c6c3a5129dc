#pragma once

#include <QColor>

namespace sonorell {

// The neutral palette of backgrounds, surfaces and light text. Plain process-wide fields that
// hold the standard palette until the preferences start-up assigns the palette the legacy flag
// selects; the settings screen may assign them again. Whoever draws reads them when it draws.
struct MainColors {
    static QColor dark;
    static QColor circleButton;
    static QColor middle1;
    static QColor middle2;
    static QColor buttonColor;
    static QColor soundboardBackground1;
    static QColor soundboardBackground2;
    static QColor bottomDrawerColor;
    static QColor light1;
    static QColor light2;
    static QColor light3;
    static QColor ultraLight;

    // Assigns all twelve fields from the legacy palette or from the standard one.
    static void applyPalette(bool useOldColorPalette);

    // 0xFF282828 moved 22 % of the way to AccentColors::color1; read anew each time, so it follows
    // a skin change at once.
    static QColor playingColorOutsideWheel();
};

} // namespace sonorell
