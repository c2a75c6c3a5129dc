#pragma once

#include "common/utils/enum_support.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The text forms that log lines and toString results pin down, kept in one place.

// Entries in the order they were given, for texts that list a map.
using OrderedTextMap = QList<QPair<QString, QVariant>>;

// A real always shows a fraction part: 1 -> "1.0", 0.25 -> "0.25"; NaN and the infinities as
// "NaN", "Infinity" and "-Infinity".
QString formatDouble(double value);

// Any value: null -> "null", lists "[a, b]", maps "{k: v}", reals as formatDouble, bools
// "true"/"false", everything else as its string conversion.
QString textForm(const QVariant& value);

// An enumeration value: the text of an SREnum value, otherwise "Type.value".
template <TextFormEnum E>
QString textForm(E value)
{
    return enumText(value);
}

// "[a, b]"; "[]" when empty.
QString formatList(const QStringList& items);

template <typename Range, typename ToText>
QString formatList(const Range& items, ToText toText)
{
    QStringList parts;
    for (const auto& item : items) {
        parts << toText(item);
    }
    return formatList(parts);
}

// How a list is shown in short: "(a, b, c)", "()" when empty. Only the first kShortIterableLimit
// elements are written, and "..." stands for the rest: "(a, b, ...)".
inline constexpr qsizetype kShortIterableLimit = 100;

template <typename Range, typename ToText>
QString formatShortIterable(const Range& items, ToText toText)
{
    QStringList parts;
    for (const auto& item : items) {
        if (parts.size() == kShortIterableLimit) {
            parts << QStringLiteral("...");
            break;
        }
        parts << toText(item);
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// "{k: v, k2: v2}" in the given order, values in their text form; "{}" when empty.
QString formatMap(const OrderedTextMap& map);

// A JSON value as formatMap and textForm write theirs: objects "{k: v}" in key order, arrays
// "[a, b]", texts without quotes, null "null", reals as formatDouble, integers as they are.
QString formatJson(const nlohmann::ordered_json& value);

// ISO 8601 with milliseconds, three more digits only when the microseconds are not zero, and
// a trailing "Z" for a UTC time; a local time has no offset: 2024-03-05T07:08:09.010 or
// 2024-03-05T07:08:09.010011Z. A time with an offset is written as UTC.
QString formatIso8601(const QDateTime& value, int microsecond = 0);
// The same from microseconds since the epoch, as UTC or as local time.
QString formatIso8601FromMicroseconds(qint64 microsecondsSinceEpoch, bool utc);

} // namespace sonorell
