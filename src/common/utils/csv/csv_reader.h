#pragma once

#include "common/utils/csv/csv_cell.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

namespace sonorell {

// The CSV dialect of the map files: fields separated by ",", a field may be enclosed in double
// quotes with a quote inside doubled, rows end with CR LF. Malformed quoting is read as
// leniently as possible instead of failing: a quote inside an unquoted field is a plain
// character, text after a closing quote belongs to the field, and an unclosed quote runs to the
// end of the text.
class CsvReader {
public:
    // The rows in order; a line end at the very end does not start another row, and an empty
    // text has no rows.
    static QList<CsvRow> parse(QStringView text);
    // The same for UTF-8 bytes; malformed byte sequences fail with a FormatException, and a
    // leading byte-order mark is dropped.
    static QList<CsvRow> parseUtf8(const QByteArray& bytes);
    // The text of UTF-8 bytes as parseUtf8 decodes it, for callers that change it before parsing.
    static QString decodeUtf8(const QByteArray& bytes);
};

} // namespace sonorell
