/*
 * Converts scalars between DbValue, JSON and text, and timestamps to and from their stored form. A
 * timestamp becomes a JSON string, and fromJson does not turn it back: it returns as a QString,
 * which dbTimestampFromText can parse.
 */
#include "common/persistence/db_value.h"

#include "common/persistence/db_exceptions.h"

#include <nlohmann/json.hpp>

namespace sonorell {

QString dbTimestampText(const QDateTime& time) { return dbTimestampText(MicroDateTime::fromDateTime(time)); }

QString dbTimestampText(const MicroDateTime& time)
{
    const MicroDateTime utc = time.toUtc();
    // Qt prints the milliseconds and the microseconds follow, padded to three digits: 4 ms and 5
    // µs give ".004005Z". Without the padding the width would vary and text order would no longer
    // be time order.
    return utc.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
        + QStringLiteral("%1Z").arg(utc.microsecond(), 3, 10, QLatin1Char('0'));
}

MicroDateTime dbMicroTimestampFromText(const QString& text)
{
    const auto time = MicroDateTime::tryParse(text);
    if (!time) {
        throw DbSchemaException(QStringLiteral("Not a stored timestamp: ") + text);
    }
    return time->toUtc();
}

QDateTime dbTimestampFromText(const QString& text) { return dbMicroTimestampFromText(text).toDateTime(); }

nlohmann::ordered_json DbValue::toJson() const
{
    return std::visit(
        [](const auto& value) -> nlohmann::ordered_json {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::nullptr_t>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, QString>) {
                return value.toStdString();
            } else if constexpr (std::is_same_v<V, QDateTime>) {
                return dbTimestampText(value).toStdString();
            } else {
                return value;
            }
        },
        m_value);
}

DbValue DbValue::fromJson(const nlohmann::ordered_json& json)
{
    if (json.is_null()) {
        return DbValue();
    }
    if (json.is_boolean()) {
        return DbValue(json.get<bool>());
    }
    // Tested before is_number, which also accepts integers and would turn them into doubles.
    if (json.is_number_integer()) {
        return DbValue(json.get<std::int64_t>());
    }
    if (json.is_number()) {
        return DbValue(json.get<double>());
    }
    if (json.is_string()) {
        return DbValue(QString::fromStdString(json.get<std::string>()));
    }
    // Arrays and objects end up here.
    throw DbSchemaException(QStringLiteral("Not a scalar value: ") + QString::fromStdString(json.dump()));
}

QString DbValue::toString() const
{
    const nlohmann::ordered_json json = toJson();
    // A string is returned bare, since dump would add quotes and escapes; other values use their
    // JSON form, such as "null" or "true".
    return json.is_string() ? QString::fromStdString(json.get<std::string>()) : QString::fromStdString(json.dump());
}

} // namespace sonorell
