#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace sonorell {

// The two accent colours and the icon and font colours. Plain process-wide fields that hold the
// built-in accent until a skin replaces them; whoever draws reads them when it draws.
struct AccentColors {
    static constexpr const char* kDefaultHexPri = "5b58dc";
    static constexpr const char* kDefaultHexSec = "DC5897";
    static constexpr const char* kDefaultIconHex = "A4A1B2";
    static constexpr const char* kDefaultFontHex = "FFFFFF";

    static QString colorHexPri;
    static QString colorHexSec;
    static QColor color1;
    static QColor color2;
    static QColor icon;
    static QColor fontColor;

    // An opaque sRGB colour from a text of hexadecimal digits; the top byte of the number is
    // ignored. Anything but hexadecimal digits raises FormatException.
    static QColor parseHexColor(const QString& hex);

    // Takes the two accent texts; with a foreground text the icon and font colours become it,
    // without one they return to their built-in values. The gradient accent is not touched.
    static void changeColor(const QString& hexPri, const QString& hexSec,
        const std::optional<QString>& foreground = std::nullopt);

    // The first values again, for tests.
    static void reset();
};

} // namespace sonorell
