#include "common/widgets/painting/hex_color.h"

#include <QRegularExpression>

#include <cstdint>

namespace sonorell {

QColor hexColor(const QString& text, const QColor& fallback)
{
    QString digits = text;
    const qsizetype hash = digits.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        digits.remove(hash, 1);
    }
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{1,8}$"));
    if (!hex.match(digits).hasMatch()) {
        return fallback;
    }
    // An eight-digit text carries its own alpha, which the added opaque alpha carries over.
    const std::uint64_t value = digits.toULongLong(nullptr, 16) + 0xFF000000ULL;
    return QColor::fromRgba(static_cast<QRgb>(value & 0xFFFFFFFFULL));
}

} // namespace sonorell
