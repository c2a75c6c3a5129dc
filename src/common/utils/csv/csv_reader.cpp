/*
 * Splits CSV text into rows of cells in one forward pass. parseUtf8 decodes the bytes and hands
 * the text to parse, which runs a Parser over it. The Parser's methods share one position, which
 * readField moves past a field and rows moves past the separator or row end that follows.
 */
#include "common/utils/csv/csv_reader.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QStringDecoder>

namespace sonorell {

namespace {

constexpr QChar kSeparator = QLatin1Char(',');
constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kCr = QLatin1Char('\r');
constexpr QChar kLf = QLatin1Char('\n');

class Parser {
public:
    explicit Parser(QStringView text)
        : m_text(text)
    {
    }

    QList<CsvRow> rows()
    {
        QList<CsvRow> rows;
        if (m_text.isEmpty()) {
            return rows;
        }
        CsvRow row;
        while (true) {
            row.append(CsvCell::fromField(readField()));
            if (m_pos >= m_text.size()) {
                rows.append(std::move(row));
                break;
            }
            if (m_text[m_pos] == kSeparator) {
                ++m_pos;
                continue;
            }
            // At a row end.
            m_pos += 2;
            const qsizetype width = row.size();
            rows.append(std::move(row));
            row = CsvRow();
            // Rows of a file mostly have the same width.
            row.reserve(width);
            // A row end that closes the text starts no further row: "a" followed by CR LF gives
            // one row.
            if (m_pos >= m_text.size()) {
                break;
            }
        }
        return rows;
    }

private:
    bool atRowEnd() const
    {
        // Only the pair ends a row; a lone CR or LF stays part of the field.
        return m_text[m_pos] == kCr && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == kLf;
    }

    bool atFieldEnd() const { return m_pos >= m_text.size() || m_text[m_pos] == kSeparator || atRowEnd(); }

    // Leaves the position at the separator, the row end or the end of the text.
    QString readField()
    {
        if (m_pos < m_text.size() && m_text[m_pos] == kQuote) {
            ++m_pos;
            QString field = readQuoted();
            // Text between the closing quote and the next separator is kept: "ab"c reads as abc.
            return field + readUnquoted();
        }
        return readUnquoted();
    }

    QString readUnquoted()
    {
        const qsizetype start = m_pos;
        while (!atFieldEnd()) {
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start).toString();
    }

    // After the opening quote; consumes the closing quote.
    QString readQuoted()
    {
        QString field;
        qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] != kQuote) {
                ++m_pos;
                continue;
            }
            field += m_text.mid(start, m_pos - start);
            // A doubled quote stands for one: after the opening quote, a""b" adds a, then a quote,
            // then b.
            if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == kQuote) {
                field += kQuote;
                m_pos += 2;
                start = m_pos;
                continue;
            }
            ++m_pos;
            return field;
        }
        // No closing quote was found, so the rest of the text, separators and row ends included,
        // is the field.
        field += m_text.mid(start);
        return field;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

QList<CsvRow> CsvReader::parse(QStringView text)
{
    return Parser(text).rows();
}

QList<CsvRow> CsvReader::parseUtf8(const QByteArray& bytes)
{
    // The decoded text is a temporary that lives until parse returns, which is enough as the cells
    // hold their own copies.
    return parse(decodeUtf8(bytes));
}

QString CsvReader::decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion happens when the result becomes a QString, so hasError can be asked only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FormatException(QStringLiteral("CSV text is not valid UTF-8"));
    }
    return text;
}

} // namespace sonorell
