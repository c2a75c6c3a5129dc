#include "common/models/db_meta/db_meta_schema.h"

#include "common/persistence/db.h"
#include "common/persistence/db_doc.h"

namespace sonorell {

DbSchemaRef DbMetaSchema::schema()
{
    static const DbSchemaRef declaration
        = std::make_shared<const DbObjectSchema>(QStringLiteral("RealmMetaSchema"), DbObjectKind::topLevel,
            std::vector<DbProperty> { db::integer(QStringLiteral("schemaVersion")) });
    return declaration;
}

nlohmann::ordered_json DbMetaSchema::toDoc() const
{
    return { { "schemaVersion", m_schemaVersion } };
}

DbMetaSchema DbMetaSchema::fromDoc(const nlohmann::ordered_json& doc)
{
    return DbMetaSchema(dbdoc::integer(doc, "schemaVersion"));
}

void storeSchemaVersionInMetaDb(Db& db)
{
    db.write([&] {
        // A row without key cannot be changed in place, and the version is all it holds: the new
        // row replaces every stored one, so that exactly one remains.
        db.deleteAll<DbMetaSchema>();
        db.add(DbMetaSchema(kLatestSchemaVersion));
    });
}

} // namespace sonorell
