#pragma once

#include <QString>

#include <ostream>

// Texts as text in failure messages (gtest prints a QString as its code units otherwise); lists of
// texts follow through gtest's container printer.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
