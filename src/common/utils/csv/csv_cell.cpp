#include "common/utils/csv/csv_cell.h"

#include <cmath>

namespace sonorell {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Skips the digits from position i on and gives how many there were.
qsizetype skipDigits(QStringView text, qsizetype& i)
{
    const qsizetype start = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i - start;
}

enum class NumberShape { none, integer, real };

// Decimal notation only: an optional sign, digits with an optional fraction, an optional
// exponent. Words such as "NaN" or "Infinity" and hexadecimal stay texts.
NumberShape shapeOf(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        ++i;
    }
    const qsizetype integerDigits = skipDigits(text, i);
    bool isReal = false;
    qsizetype fractionDigits = 0;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        isReal = true;
        fractionDigits = skipDigits(text, i);
    }
    if (integerDigits + fractionDigits == 0) {
        return NumberShape::none;
    }
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            ++i;
        }
        if (skipDigits(text, i) == 0) {
            return NumberShape::none;
        }
        isReal = true;
    }
    if (i != text.size()) {
        return NumberShape::none;
    }
    return isReal ? NumberShape::real : NumberShape::integer;
}

} // namespace

CsvCell CsvCell::fromField(QString text)
{
    CsvCell cell;
    // Blanks around a number are common after a comma; the text itself keeps them.
    const QStringView trimmed = QStringView(text).trimmed();
    switch (shapeOf(trimmed)) {
    case NumberShape::integer: {
        bool ok = false;
        const qlonglong value = trimmed.toLongLong(&ok);
        if (ok) {
            cell.m_number = static_cast<std::int64_t>(value);
            break;
        }
        // Too large for an integer: it still reads as a real.
        [[fallthrough]];
    }
    case NumberShape::real: {
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        if (ok && std::isfinite(value)) {
            cell.m_number = value;
        }
        break;
    }
    case NumberShape::none:
        break;
    }
    cell.m_text = std::move(text);
    return cell;
}

std::optional<std::int64_t> CsvCell::integer() const
{
    if (const auto* value = std::get_if<std::int64_t>(&m_number)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<double> CsvCell::real() const
{
    if (const auto* value = std::get_if<double>(&m_number)) {
        return *value;
    }
    return std::nullopt;
}

QString CsvCell::toString() const
{
    return m_text.value_or(QStringLiteral("null"));
}

} // namespace sonorell
