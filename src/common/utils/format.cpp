#include "common/utils/format.h"

#include <QStringList>

namespace sonorell {

QString formatBytes(qint64 bytes)
{
    if (bytes < 1) {
        return QStringLiteral("0 B");
    }
    static const QStringList kUnits = {QStringLiteral("B"),  QStringLiteral("KB"), QStringLiteral("MB"),
                                       QStringLiteral("GB"), QStringLiteral("TB"), QStringLiteral("PB"),
                                       QStringLiteral("EB"), QStringLiteral("ZB"), QStringLiteral("YB")};
    // The exponent is counted in integers: ln(x) / ln(1024) in doubles puts exact powers such as
    // 1024^3 just below the whole number, and 1 GB would show as 1024.00 MB.
    int exponent = 0;
    double divisor = 1.0;
    qint64 rest = bytes;
    while (rest >= 1024 && exponent < kUnits.size() - 1) {
        rest /= 1024;
        divisor *= 1024.0;
        ++exponent;
    }
    return QString::number(static_cast<double>(bytes) / divisor, 'f', 2) + QLatin1Char(' ') + kUnits.at(exponent);
}

} // namespace sonorell
