#pragma once

#include "common/persistence/db_schema.h"
#include "common/persistence/db_value.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace sonorell {

// What a migration callback sees while the database is opened at a newer schema version: the
// stored objects in their old layout, read by type and property name, and the objects of the new
// layout, made from the old ones and pre-filled with every property whose name and type did not
// change (embedded objects alike). Inside a migration a link holds the linked object's primary
// key; linkedOld/linkedNew resolve it. Everything the callback does is committed with the open in
// one transaction, or not at all.
class DbMigration {
public:
    using Json = nlohmann::ordered_json;

    int oldSchemaVersion() const { return m_oldVersion; }
    int newSchemaVersion() const { return m_newVersion; }

    // The old declaration of a type, or null when the old file has no such type.
    const DbObjectSchema* oldSchema(const QString& type) const;
    // The stored objects of a type in their old layout, in stored order.
    const std::vector<Json>& oldObjects(const QString& type) const;
    const Json* linkedOld(const QString& ownerType, const Json& owner, const QString& property) const;
    // The old objects that a list of links names, in list order; missing ones are left out.
    std::vector<const Json*> linkedOldList(const QString& ownerType, const Json& owner, const QString& property) const;

    // The new object made from oldObjects(type)[oldIndex]; null once deleted.
    Json* newObjectFor(const QString& type, std::size_t oldIndex);
    // The live new objects of a type, in order.
    std::vector<Json*> newObjects(const QString& type);
    Json* findNew(const QString& type, const DbValue& key);
    Json* linkedNew(const QString& ownerType, const Json& owner, const QString& property);
    // The same for a list of links of the new layout; deleted objects are left out.
    std::vector<Json*> linkedNewList(const QString& ownerType, const Json& owner, const QString& property);
    // Empties a new object's list of links, or appends a live new object to it.
    void clearLinks(const QString& ownerType, Json& owner, const QString& property);
    void appendLink(const QString& ownerType, Json& owner, const QString& property, const Json& target);

    // A new object: checked against the new declaration, missing values filled as on a migration.
    Json& addNew(const QString& type, const Json& object);
    Json& addOrReplaceNew(const QString& type, const Json& object);
    void deleteNew(const QString& type, const Json* object);
    void deleteAllNew(const QString& type);

private:
    friend class Db;
    struct Entry {
        std::optional<std::size_t> oldIndex;
        Json doc;
        bool deleted = false;
        // How lists link an object of a type without key: its old hidden row, or a negative
        // number for an object the callback added. The layer maps it to the new row at the end.
        std::int64_t identity = 0;
    };
    using SchemaMap = std::map<QString, DbSchemaRef>;

    DbMigration(int oldVersion, int newVersion, SchemaMap oldSchemas, SchemaMap newSchemas);
    const DbObjectSchema& newTopLevel(const QString& type) const;
    Json canonicalNew(const QString& type, const Json& object) const;
    Json* findNewEntryDoc(const QString& type, const DbValue& key, Entry** entry);
    const DbProperty& linkList(const SchemaMap& schemas, const DbObjectSchema* owner, const QString& ownerType,
                               const QString& property) const;
    const Json* oldByIdentity(const QString& type, const Json& identity) const;
    Entry* newByIdentity(const QString& type, const Json& identity);

    int m_oldVersion;
    int m_newVersion;
    SchemaMap m_oldSchemas;
    SchemaMap m_newSchemas;
    std::map<QString, std::vector<Json>> m_old;
    std::map<QString, std::vector<std::int64_t>> m_oldRows;
    std::int64_t m_nextAddedIdentity = -1;
    std::map<QString, std::vector<std::unique_ptr<Entry>>> m_new;
};

} // namespace sonorell
