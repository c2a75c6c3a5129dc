/*
 * Turns numbers, variants, JSON values and times into fixed texts. textForm and formatJson walk
 * nested values recursively, and both send reals through formatDouble, so 1.0 looks the same in
 * either. Lists and maps collect their parts in a QStringList and join them with a comma and a
 * space, which gives bare brackets when there are none. The microsecond entry point splits its
 * count and leaves the writing to formatIso8601.
 */
#include "common/utils/text_forms.h"

#include <QLocale>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

namespace sonorell {

QString formatDouble(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    // Qt drops the sign of a negative zero; the sign is what tells it apart.
    if (value == 0.0) {
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    }
    // Shortest text that reads back as the same double, then a fraction part if it has none.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Exponent form is kept just for magnitudes below 1e-6 or from 1e21 on; the rest is rewritten
    // in plain digits. 0.00001 reads "0.00001", 1e20 becomes "100000000000000000000" and gets ".0"
    // below, while 1e21 stays "1e+21".
    if (text.contains(QLatin1Char('e'))) {
        const double magnitude = std::fabs(value);
        if (magnitude >= 1e-6 && magnitude < 1e21) {
            text = QString::number(value, 'f', QLocale::FloatingPointShortest);
        }
    }
    // An exponent already marks the text as a real, and ".0" after it would break the number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString textForm(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        // A null variant that still has the string type reads as empty text; one without a type,
        // or a null of another type, reads "null".
        if (value.typeId() == QMetaType::QString) {
            return QString();
        }
        return QStringLiteral("null");
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return formatDouble(value.toDouble());
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList parts;
        for (const QVariant& item : value.toList()) {
            parts << textForm(item);
        }
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QVariantMap: {
        QStringList parts;
        // QVariantMap iterates sorted by key, so insertion order is lost here; OrderedTextMap,
        // handled in the default branch, keeps it.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            parts << it.key() + QStringLiteral(": ") + textForm(it.value());
        }
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        // The database browser's maps embed the maps of embedded and linked objects.
        if (value.metaType() == QMetaType::fromType<OrderedTextMap>()) {
            return formatMap(value.value<OrderedTextMap>());
        }
        // A type that QVariant can't convert to a string gives an empty text here.
        return value.toString();
    }
}

QString formatList(const QStringList& items)
{
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString formatMap(const OrderedTextMap& map)
{
    QStringList parts;
    for (const auto& [key, value] : map) {
        parts << key + QStringLiteral(": ") + textForm(value);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Writes text for reading, not JSON that parses back: {"a": [1, 2.0, "x"]} gives {a: [1, 2.0, x]}.
// Object keys come in insertion order, which ordered_json keeps.
QString formatJson(const nlohmann::ordered_json& value)
{
    QStringList parts;
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::object:
        for (auto it = value.begin(); it != value.end(); ++it) {
            parts << QString::fromStdString(it.key()) + QStringLiteral(": ") + formatJson(it.value());
        }
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    case nlohmann::ordered_json::value_t::array:
        for (const auto& item : value) {
            parts << formatJson(item);
        }
        return formatList(parts);
    case nlohmann::ordered_json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string&>());
    case nlohmann::ordered_json::value_t::number_float:
        return formatDouble(value.get<double>());
    case nlohmann::ordered_json::value_t::null:
    case nlohmann::ordered_json::value_t::discarded:
        return QStringLiteral("null");
    default:
        // Booleans and integers as JSON writes them.
        return QString::fromStdString(value.dump());
    }
}

namespace {

QString yearText(int year)
{
    // Four padded digits suffice here: 33 gives "0033". Outside the range, 12345 gives "+012345"
    // and -44 gives "-000044".
    if (year >= 0 && year <= 9999) {
        return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    }
    // Years beyond four digits take a sign and six digits, as ISO 8601's expanded form.
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        + QStringLiteral("%1").arg(std::abs(year), 6, 10, QLatin1Char('0'));
}

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString threeDigits(int value) { return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0')); }

} // namespace

QString formatIso8601(const QDateTime& value, int microsecond)
{
    // A time with a fixed offset or a time zone is converted too, so the trailing Z holds true for
    // it.
    const bool utc = value.timeSpec() != Qt::LocalTime;
    const QDateTime time = utc ? value.toUTC() : value;
    const QDate date = time.date();
    const QTime clock = time.time();
    QString text = yearText(date.year()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-')
        + twoDigits(date.day()) + QLatin1Char('T') + twoDigits(clock.hour()) + QLatin1Char(':')
        + twoDigits(clock.minute()) + QLatin1Char(':') + twoDigits(clock.second()) + QLatin1Char('.')
        + threeDigits(clock.msec());
    // microsecond is the part below the millisecond, 0 to 999, and isn't checked: 10 ms and 11
    // give ".010011", while 0 leaves ".010".
    if (microsecond != 0) {
        text += threeDigits(microsecond);
    }
    if (utc) {
        text += QLatin1Char('Z');
    }
    return text;
}

QString formatIso8601FromMicroseconds(qint64 microsecondsSinceEpoch, bool utc)
{
    // Floor division keeps times before the epoch on the right millisecond.
    qint64 milliseconds = microsecondsSinceEpoch / 1000;
    // C++ division rounds toward zero, so -1 gives 0 ms and remainder -1; the step below turns
    // that into -1 ms and 999, written as 1969-12-31T23:59:59.999999Z in UTC. An exact -1000 needs
    // no step.
    qint64 microsecond = microsecondsSinceEpoch % 1000;
    if (microsecond < 0) {
        microsecond += 1000;
        --milliseconds;
    }
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(milliseconds, utc ? Qt::UTC : Qt::LocalTime);
    return formatIso8601(time, static_cast<int>(microsecond));
}

} // namespace sonorell
