#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace sonorell {

// One field of a CSV row. It keeps the field's own text, so that a code such as "0123" is not
// turned into another one, and the number the text reads as, for the columns that want numbers.
class CsvCell {
public:
    // A cell without any value; the reader never makes one, callers may build rows with it.
    CsvCell() = default;
    // A field as read: the text, with its number when the text reads as an integer or a real.
    static CsvCell fromField(QString text);

    bool hasValue() const { return m_text.has_value(); }
    // The field's own text; empty for a cell without value.
    QString text() const { return m_text.value_or(QString()); }
    bool isText() const { return hasValue() && std::holds_alternative<std::monostate>(m_number); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(m_number); }
    bool isReal() const { return std::holds_alternative<double>(m_number); }
    bool isNumber() const { return isInteger() || isReal(); }
    std::optional<std::int64_t> integer() const;
    std::optional<double> real() const;

    // The text, or "null" for a cell without value.
    QString toString() const;

    bool operator==(const CsvCell&) const = default;

private:
    std::optional<QString> m_text;
    std::variant<std::monostate, std::int64_t, double> m_number;
};

using CsvRow = QList<CsvCell>;

} // namespace sonorell
