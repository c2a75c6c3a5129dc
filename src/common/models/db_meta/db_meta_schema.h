#pragma once

#include "common/persistence/db_schema_ref.h"

#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

class Db;

// The meta row: the schema version with which the program last opened the file. The stored type
// keeps the name of the database technology that first wrote it, so that older files still read.
class DbMetaSchema {
public:
    explicit DbMetaSchema(qint64 schemaVersion)
        : m_schemaVersion(schemaVersion)
    {
    }

    static DbSchemaRef schema();

    qint64 schemaVersion() const { return m_schemaVersion; }
    void setSchemaVersion(qint64 version) { m_schemaVersion = version; }

    nlohmann::ordered_json toDoc() const;
    static DbMetaSchema fromDoc(const nlohmann::ordered_json& doc);

private:
    qint64 m_schemaVersion;
};

// The schema version the program opens the database at and records in the meta row.
inline constexpr int kLatestSchemaVersion = 13;

// Records kLatestSchemaVersion in the meta row, in one write transaction: a file without the row
// gets one, a file with one gets its version set. Exactly one row remains.
void storeSchemaVersionInMetaDb(Db& db);

} // namespace sonorell
