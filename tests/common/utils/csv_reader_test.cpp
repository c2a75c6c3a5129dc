/*
 * Feeds short literal inputs to CsvReader and checks the rows that come back: how text splits into
 * rows and fields, how quotes are resolved, and which fields also read as numbers. The first two
 * tests loop over tables and label a failure with its case, so a further rule is one more entry.
 * The later ones cover a cell without a value and the byte-based entry point, which decodes UTF-8.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/csv/csv_reader.h"

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

// Reduces cells to their text, so that rows compare with plain string lists whatever number a cell
// also holds.
QList<QStringList> texts(const QList<CsvRow>& rows)
{
    QList<QStringList> result;
    for (const CsvRow& row : rows) {
        QStringList cells;
        for (const CsvCell& cell : row) {
            cells << cell.text();
        }
        result << cells;
    }
    return result;
}

struct DialectCase {
    const char* name;
    QString input;
    QList<QStringList> rows;
};

} // namespace

TEST(CsvReaderTest, ReadsTheDialect)
{
    // Only CR LF ends a row, and a final one opens no further row. An empty line in between still
    // counts: "a\r\n\r\nb" gives three rows, the middle one with a single empty field, while empty
    // text gives none.
    const DialectCase cases[] = {
        { "rows end with CR LF", "a,b\r\nc,d\r\n", { { "a", "b" }, { "c", "d" } } },
        { "last row without line end", "a,b\r\nc,d", { { "a", "b" }, { "c", "d" } } },
        { "empty text", "", {} },
        { "empty fields", ",,\r\na,", { { "", "", "" }, { "a", "" } } },
        { "empty line", "a\r\n\r\nb", { { "a" }, { "" }, { "b" } } },
        { "quoted separator and line end", "\"a,b\",\"x\r\ny\"\r\nz", { { "a,b", "x\r\ny" }, { "z" } } },
        { "doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"", { { "say \"hi\"", "\"" } } },
        { "quoted empty field", "\"\",x", { { "", "x" } } },
        { "blanks kept", " a , b ", { { " a ", " b " } } },
        { "a lone LF or CR is no row end", "a\nb,c\rd", { { "a\nb", "c\rd" } } },
        { "quote inside an unquoted field", "ab\"c,d", { { "ab\"c", "d" } } },
        { "text after the closing quote", "\"ab\"cd,e", { { "abcd", "e" } } },
        { "unclosed quote runs to the end", "x,\"ab,c\r\nd", { { "x", "ab,c\r\nd" } } },
    };
    for (const DialectCase& c : cases) {
        EXPECT_EQ(texts(CsvReader::parse(c.input)), c.rows) << c.name;
    }
}

TEST(CsvReaderTest, CellsKeepTheirTextNextToTheNumberTheyReadAs)
{
    enum Kind { text, integer, real };
    struct Case {
        QString field;
        Kind kind;
        double value;
    };
    // Integers stop at 64 bits: twenty nines overflow that and read as the real 1e20, while 1e400
    // is beyond a double as well and stays text.
    const Case cases[] = {
        { "12", integer, 12 },
        { "0123", integer, 123 },
        { "-4", integer, -4 },
        { "+5", integer, 5 },
        { " 7 ", integer, 7 },
        { "2.5", real, 2.5 },
        { "-.5", real, -0.5 },
        { "3.", real, 3 },
        { "1e3", real, 1000 },
        { "2.5E-1", real, 0.25 },
        { "99999999999999999999", real, 1e20 },
        { "", text, 0 },
        { "relaxed", text, 0 },
        { "NaN", text, 0 },
        { "Infinity", text, 0 },
        { "1e400", text, 0 },
        { "0x10", text, 0 },
        { "1.2.3", text, 0 },
        { "12a", text, 0 },
        { ".", text, 0 },
        { "-", text, 0 },
        { "1e", text, 0 },
        { "1 2", text, 0 },
    };
    for (const Case& c : cases) {
        // The extra field keeps the empty case testable: "" alone parses to no rows, whereas ",x"
        // gives one row whose first cell is empty.
        const QList<CsvRow> rows = CsvReader::parse(c.field + QStringLiteral(",x"));
        ASSERT_EQ(rows.size(), 1);
        const CsvCell& cell = rows[0][0];
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(cell.text(), c.field);
        EXPECT_EQ(cell.isText(), c.kind == text);
        EXPECT_EQ(cell.isInteger(), c.kind == integer);
        EXPECT_EQ(cell.isReal(), c.kind == real);
        if (c.kind == integer) {
            EXPECT_EQ(cell.integer(), static_cast<std::int64_t>(c.value));
        }
        if (c.kind == real) {
            EXPECT_DOUBLE_EQ(*cell.real(), c.value);
        }
    }
    // A quoted number is a number as well; its text is the field's content.
    const CsvCell quoted = CsvReader::parse(QStringLiteral("\"012\""))[0][0];
    EXPECT_EQ(quoted.text(), QStringLiteral("012"));
    EXPECT_EQ(quoted.integer(), 12);
}

TEST(CsvReaderTest, CellWithoutValueIsNeitherTextNorNumber)
{
    const CsvCell cell;
    EXPECT_FALSE(cell.hasValue());
    EXPECT_FALSE(cell.isText());
    EXPECT_FALSE(cell.isNumber());
    EXPECT_EQ(cell.toString(), QStringLiteral("null"));
    // An empty field is a value and prints as nothing, unlike the default cell, which prints as
    // null.
    EXPECT_EQ(CsvCell::fromField(QString()).toString(), QString());
}

TEST(CsvReaderTest, Utf8InputDropsTheByteOrderMarkAndRefusesMalformedBytes)
{
    // The three leading bytes are the UTF-8 byte order mark; if they were kept, the first cell
    // would not equal "situation".
    const QList<CsvRow> rows = CsvReader::parseUtf8(QByteArray("\xEF\xBB\xBFsituation,Caf\xC3\xA9\r\n"));
    EXPECT_EQ(texts(rows), (QList<QStringList> { { "situation", QStringLiteral("Caf\u00e9") } }));
    // 0xC3 announces a two-byte character, but '(' is no continuation byte; 0xFF occurs nowhere in
    // valid UTF-8.
    EXPECT_THROW(CsvReader::parseUtf8(QByteArray("a,\xC3(\r\n")), FormatException);
    EXPECT_THROW(CsvReader::parseUtf8(QByteArray("a,\xFF")), FormatException);
}
