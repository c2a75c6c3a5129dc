/*
 * Holds text helpers for capitalisation, environment references, strict integer parsing and
 * closing a list text. The functions keep no state between calls except compiled patterns. Parsing
 * reports bad or overflowing input as an empty optional and does not throw.
 */
#include "common/extensions/string_extension.h"

#include <QRegularExpression>

#include <limits>

namespace sonorell::StringExtension {

QString capitalizeFirstCharacter(const QString& text)
{
    if (text.isEmpty()) {
        return text;
    }
    return text.left(1).toUpper() + text.mid(1);
}

// Lowers the rest as well: "hELLO" becomes "Hello", while capitalizeFirstCharacter gives "HELLO".
QString capitalize(const QString& text)
{
    if (text.isEmpty()) {
        return text;
    }
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString replaceEnvironmentVariables(const QString& text)
{
    // Matches %NAME%, $NAME and ${NAME}, with one capture group for each form.
    static const QRegularExpression kReference(
        QStringLiteral("%([^%]+)%|\\$([A-Za-z_][A-Za-z0-9_]*)|\\$\\{([^}]+)\\}"));
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = kReference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QString name;
        // Just one of the three groups takes part in a match; the others are empty, so the loop
        // stops at the name.
        for (int group = 1; group <= 3 && name.isEmpty(); ++group) {
            name = match.captured(group);
        }
        result += text.mid(copied, match.capturedStart() - copied);
        // An unset variable keeps its reference; a set but empty one expands to nothing.
        if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            result += qEnvironmentVariable(name.toLocal8Bit().constData());
        } else {
            result += match.captured(0);
        }
        // Marks where the next literal stretch begins. In "a $X b" it becomes 4, and the final
        // append adds " b". Inserted values are not searched for further references.
        copied = match.capturedEnd();
    }
    result += text.mid(copied);
    return result;
}

std::optional<qint64> tryParseInt(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    // Admits only an optional sign and ASCII digits, so "", "1.5" and "0x10" end here.
    if (!decimal.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    // ok is false for digits beyond 64 bits, such as 9223372036854775808.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> tryParseIntLiteral(const QString& text)
{
    static const QRegularExpression hexadecimal(QStringLiteral("^([+-]?)0x([0-9A-Fa-f]+)$"));
    const QRegularExpressionMatch match = hexadecimal.match(text.trimmed());
    // Only a lower-case 0x counts as hexadecimal; "0X1F" goes to the decimal parser, which rejects
    // it.
    if (!match.hasMatch()) {
        return tryParseInt(text);
    }
    bool ok = false;
    const qulonglong magnitude = match.captured(2).toULongLong(&ok, 16);
    constexpr qulonglong largest = static_cast<qulonglong>(std::numeric_limits<qint64>::max());
    const bool negative = match.captured(1) == QStringLiteral("-");
    // The negative range reaches one further: -0x8000000000000000 is accepted, the same digits
    // without the sign are not.
    if (!ok || magnitude > largest + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    // -2^63 has no positive counterpart; negating in unsigned arithmetic reaches it.
    return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
}

// Puts a closing bracket in place of the last ", ", so "[a, b, " becomes "[a, b]". Text without
// that separator comes back unchanged.
QString replaceLast(const QString& text)
{
    const qsizetype index = text.lastIndexOf(QStringLiteral(", "));
    if (index < 0) {
        return text;
    }
    return text.left(index) + QLatin1Char(']') + text.mid(index + 2);
}

} // namespace sonorell::StringExtension
