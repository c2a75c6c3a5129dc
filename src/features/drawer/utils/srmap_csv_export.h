#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace sonorell {

class Db;
class IClock;
class LocSitMusicMapSchema;

// Writes the location-by-situation music map of the database into a CSV file for inspection; the
// program never reads it back.
class SRMapCsvExport {
public:
    static constexpr const char* kHeader
        = "locationAliasProductionCode,situation,musicAliasProductionCode,distance,locationAliasName,"
          "musicAliasName";

    // The header and one line per row in the given order, each ended by a line feed, in UTF-8.
    static QByteArray csvOf(const std::vector<LocSitMusicMapSchema>& rows);
    // "srmap_export_<Y>-<MM>-<DD>_<hh>-<mm>-<ss>.csv" of that local time.
    static QString fileName(const QDateTime& localTime);
    // The platform's downloads folder; raises when it gives none.
    static QString downloadsFolder();

    // Every record of the map table in the database's order, written to a file named after the
    // clock's local time in the folder `folder` gives (asked after the records are read). Returns
    // the file's path. An existing file of that name is replaced; a failed write raises and
    // leaves the folder as it was.
    static QString exportTo(Db& db, const IClock& clock,
        const std::function<QString()>& folder = &SRMapCsvExport::downloadsFolder);
};

} // namespace sonorell
