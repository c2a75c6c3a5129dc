/*
 * Turns hexadecimal texts into opaque colours and keeps the process-wide accent, icon and font
 * colours. The start values, a change and a reset all go through parseHexColor, and reset is
 * simply a change back to the built-in texts.
 */
#include "common/constants/accent_colors.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QRegularExpression>

namespace sonorell {

// Works during static initialisation, also when called from another translation unit, because its
// pattern is a local static built on the first call.
QColor AccentColors::parseHexColor(const QString& hex)
{
    // Checked first: the number parser would also take blanks, a sign or a "0x" prefix.
    static const QRegularExpression digits(QStringLiteral("^[0-9a-fA-F]+$"));
    // An empty text fails here as well, since the pattern wants at least one digit.
    bool ok = digits.match(hex).hasMatch();
    // The conversion sets ok again: a number that does not fit into 64 bits ends in the same
    // exception.
    const qulonglong value = ok ? hex.toULongLong(&ok, 16) : 0;
    if (!ok) {
        throw FormatException(QStringLiteral("Not a hexadecimal colour: ") + hex);
    }
    // The mask keeps the low 24 bits and the alpha is forced to FF, so "805b58dc" gives
    // 0xFF5B58DC. Short texts are not expanded: "fff" is the number 0x000FFF and gives 0xFF000FFF.
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (value & 0x00FFFFFFu)));
}

QString AccentColors::colorHexPri = QString::fromLatin1(kDefaultHexPri);
QString AccentColors::colorHexSec = QString::fromLatin1(kDefaultHexSec);
QColor AccentColors::color1 = parseHexColor(QString::fromLatin1(kDefaultHexPri));
QColor AccentColors::color2 = parseHexColor(QString::fromLatin1(kDefaultHexSec));
QColor AccentColors::icon = parseHexColor(QString::fromLatin1(kDefaultIconHex));
QColor AccentColors::fontColor = parseHexColor(QString::fromLatin1(kDefaultFontHex));

void AccentColors::changeColor(
    const QString& hexPri, const QString& hexSec, const std::optional<QString>& foreground)
{
    // Parsed before anything is assigned, so that a bad text leaves the colours as they were.
    const QColor primary = parseHexColor(hexPri);
    const QColor secondary = parseHexColor(hexSec);
    const QColor newIcon = parseHexColor(foreground.value_or(QString::fromLatin1(kDefaultIconHex)));
    const QColor newFont = parseHexColor(foreground.value_or(QString::fromLatin1(kDefaultFontHex)));
    colorHexPri = hexPri;
    colorHexSec = hexSec;
    color1 = primary;
    color2 = secondary;
    icon = newIcon;
    fontColor = newFont;
}

void AccentColors::reset()
{
    changeColor(QString::fromLatin1(kDefaultHexPri), QString::fromLatin1(kDefaultHexSec));
}

} // namespace sonorell
