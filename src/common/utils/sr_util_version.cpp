/*
 * Compares dotted versions numerically by padding the shorter one and stopping at the first
 * differing part.
 */
#include "common/utils/sr_util_version.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QStringList>

namespace sonorell {

namespace {

qint64 parsePart(const QString& part)
{
    bool ok = false;
    // Surrounding blanks are tolerated, but an empty part or one too large for 64 bits fails, so
    // an empty version string throws.
    const qint64 value = part.trimmed().toLongLong(&ok);
    if (!ok) {
        throw FormatException(QStringLiteral("Invalid radix-10 number: \"") + part + QLatin1Char('"'));
    }
    return value;
}

} // namespace

int SRUtilVersion::compare(const QString& left, const QString& right)
{
    QStringList leftParts = left.split(QLatin1Char('.'));
    QStringList rightParts = right.split(QLatin1Char('.'));
    while (leftParts.size() < rightParts.size()) {
        leftParts << QStringLiteral("0");
    }
    while (rightParts.size() < leftParts.size()) {
        rightParts << QStringLiteral("0");
    }
    // Parts are parsed only as they are reached: "1.x" against "2.0" returns -1 without reading
    // "x".
    for (qsizetype i = 0; i < leftParts.size(); ++i) {
        const qint64 l = parsePart(leftParts.at(i));
        const qint64 r = parsePart(rightParts.at(i));
        if (l < r) {
            return -1;
        }
        if (l > r) {
            return 1;
        }
    }
    return 0;
}

} // namespace sonorell
