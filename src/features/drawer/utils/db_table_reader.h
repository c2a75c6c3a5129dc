#pragma once

#include "common/utils/text_forms.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sonorell {

class Db;
class PresetSelectedState;

// Reads one table of the database as row maps for the developer's database browser. The table
// key only picks one of the declared types; no text reaches a query.
class DbTableReader {
public:
    // The keys in the order the browser's menu offers them.
    static const QStringList& tableNames();

    // Every row in stored order. "LocSitWheel" keeps the music-map rows of the selected preset's
    // locations (none without a preset). An unknown key raises "Unknown table name: " + key.
    static QList<OrderedTextMap> read(
        Db& db, const QString& tableName, const PresetSelectedState* preset = nullptr);
};

} // namespace sonorell
