#pragma once

#include <QString>

#include <optional>

namespace sonorell::StringExtension {

// The first character in upper case, the rest unchanged; an empty text stays empty.
QString capitalizeFirstCharacter(const QString& text);
// The first character in upper case, the rest in lower case; an empty text stays empty.
QString capitalize(const QString& text);
// %NAME%, $NAME and ${NAME} replaced by the variable's value; a reference to a variable that is
// not set stays as written.
QString replaceEnvironmentVariables(const QString& text);
// A decimal integer with an optional sign, white space around it ignored; none for any other
// text and for a number beyond 64 bits.
std::optional<qint64> tryParseInt(const QString& text);
// An integer literal: what tryParseInt takes, or an optional sign, "0x" and hexadecimal digits;
// none for any other text and for a number beyond 64 bits.
std::optional<qint64> tryParseIntLiteral(const QString& text);
// The last ", " replaced by "]", which closes a list written item by item: "[a, b, " -> "[a, b]".
QString replaceLast(const QString& text);

} // namespace sonorell::StringExtension
