#pragma once

#include "common/utils/micro_date_time.h"

#include <QDateTime>
#include <QString>

#include <concepts>
#include <cstdint>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// A scalar that a query compares with or a primary key; always bound, never written into SQL.
class DbValue {
public:
    using Storage = std::variant<std::nullptr_t, std::int64_t, double, bool, QString, QDateTime>;

    DbValue() : m_value(nullptr) {}
    DbValue(std::nullptr_t) : m_value(nullptr) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    DbValue(T value) : m_value(static_cast<std::int64_t>(value))
    {
    }
    DbValue(double value) : m_value(value) {}
    DbValue(bool value) : m_value(value) {}
    DbValue(const QString& value) : m_value(value) {}
    DbValue(const char* value) : m_value(QString::fromUtf8(value)) {}
    DbValue(const QDateTime& value) : m_value(value) {}

    const Storage& storage() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::nullptr_t>(m_value); }

    // The value as a stored document holds it.
    nlohmann::ordered_json toJson() const;
    static DbValue fromJson(const nlohmann::ordered_json& json);
    QString toString() const;

private:
    Storage m_value;
};

// Timestamps are stored as UTC text with six fraction digits (microseconds), always the same
// width, so that text order is time order.
QString dbTimestampText(const QDateTime& time);
QString dbTimestampText(const MicroDateTime& time);
// Any ISO 8601 text (MicroDateTime::parse); raises DbSchemaException for anything else.
QDateTime dbTimestampFromText(const QString& text);
MicroDateTime dbMicroTimestampFromText(const QString& text);

} // namespace sonorell
