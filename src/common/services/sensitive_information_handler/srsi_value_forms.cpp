/*
 * Converts the database key between a list of byte values and comma-separated decimal text, and
 * strips single quotes from environment records.
 */
#include "common/services/sensitive_information_handler/srsi_value_forms.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QRegularExpression>
#include <QStringList>

namespace sonorell::SRSIValueForms {

// Spaces around a piece are dropped: "1, 20,255" gives 1, 20, 255. Empty pieces are kept by the
// split and refused, so "1,,2" fails at piece 2. The number of bytes is not checked here.
QList<int> parseDbKey(const QString& text)
{
    // Three digits at most keep toInt() from overflowing, and signs are refused; 256 to 999 fail
    // the range check below.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}$"));
    QList<int> key;
    const QStringList pieces = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = pieces.at(i).trimmed();
        const int value = decimal.match(piece).hasMatch() ? piece.toInt() : -1;
        if (value < 0 || value > 255) {
            throw FormatException(QStringLiteral("The database key is not a list of byte values (piece %1)")
                                      .arg(QString::number(i + 1)));
        }
        key.append(value);
    }
    return key;
}

QString dbKeyText(const QList<int>& key)
{
    QStringList pieces;
    pieces.reserve(key.size());
    for (const int value : key) {
        pieces.append(QString::number(value));
    }
    return pieces.join(QLatin1Char(','));
}

QString environmentRecord(const QString& text)
{
    QString record = text;
    record.remove(QLatin1Char('\''));
    return record;
}

} // namespace sonorell::SRSIValueForms
