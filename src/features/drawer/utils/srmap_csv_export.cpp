/*
 * Exports the music map table as a CSV file for inspection. exportTo drives the steps: it reads
 * the rows and builds the whole text in memory, asks for the folder, names the file after the
 * clock's time and writes it in one go.
 */
#include "features/drawer/utils/srmap_csv_export.h"

#include "common/exception_handling/base_exception.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/persistence/db.h"
#include "common/utils/text_forms.h"
#include "utils/time/clock.h"

#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace sonorell {

namespace {

// Quotes inside a value are doubled, so that a name holding one reads back as written.
QString quoted(const QString& value)
{
    // The value a"b becomes "a""b" with its outer quotes, which also keep a comma or line break
    // inside one field.
    QString text = value;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString twoDigits(int value)
{
    // Pads with zeros to a width of two: 7 gives "07", 12 stays "12".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QByteArray SRMapCsvExport::csvOf(const std::vector<LocSitMusicMapSchema>& rows)
{
    QString text = QString::fromLatin1(kHeader) + QLatin1Char('\n');
    for (const LocSitMusicMapSchema& row : rows) {
        // The order must match kHeader, since nothing else ties a value to its column. A missing
        // alias name becomes an empty quoted field, so each row keeps six columns.
        const QStringList columns { quoted(row.locationAliasProductionCode()), quoted(row.situation()),
            quoted(row.musicAliasProductionCode()), formatDouble(row.distance()),
            quoted(row.locationAliasName().value_or(QString())),
            quoted(row.musicAliasName().value_or(QString())) };
        text += columns.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QString SRMapCsvExport::fileName(const QDateTime& localTime)
{
    // The time parts are joined by hyphens because Windows allows no colon in file names; 7:08:09
    // ends the name as "07-08-09.csv". Padding makes names of the same year sort by time.
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    return QStringLiteral("srmap_export_") + QString::number(date.year()) + QLatin1Char('-')
        + twoDigits(date.month()) + QLatin1Char('-') + twoDigits(date.day()) + QLatin1Char('_')
        + twoDigits(time.hour()) + QLatin1Char('-') + twoDigits(time.minute()) + QLatin1Char('-')
        + twoDigits(time.second()) + QStringLiteral(".csv");
}

QString SRMapCsvExport::downloadsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty()) {
        throw SRException(QStringLiteral("The platform gives no downloads folder."));
    }
    return folder;
}

QString SRMapCsvExport::exportTo(Db& db, const IClock& clock, const std::function<QString()>& folder)
{
    const QByteArray content = csvOf(db.all<LocSitMusicMapSchema>());
    const QString directory = folder();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.now().count(), Qt::LocalTime);
    const QString path = directory + QLatin1Char('/') + fileName(now);

    // Written beside and renamed at the end: a failed export leaves no half-written file.
    QSaveFile file(path);
    // The order matters: each step runs only if the one before succeeded, and a short write counts
    // as a failure. Without commit, QSaveFile drops its temporary file when destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        throw SRException(QStringLiteral("The music map could not be written to ") + path
            + QStringLiteral(": ") + file.errorString());
    }
    return path;
}

} // namespace sonorell
