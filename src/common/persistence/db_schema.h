#pragma once

#include "common/persistence/db_schema_ref.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace sonorell {

enum class DbValueType { text, integer, real, boolean, timestamp, object };

enum class DbObjectKind { topLevel, embedded };

// One declared property of an object type.
struct DbProperty {
    QString name;
    DbValueType type = DbValueType::text;
    bool optional = false;
    bool primaryKey = false;
    bool list = false;
    // For value type object: the linked (top-level) or embedded type's name.
    QString target;
    // Scalars that queries filter or sort on get a column of their own.
    bool indexed = false;
    // Taken when an object is written without the property, and by new properties in a migration.
    std::optional<nlohmann::ordered_json> defaultValue;

    bool operator==(const DbProperty&) const = default;
};

// The declaration of one object type: its name as stored, its kind and its ordered properties.
class DbObjectSchema {
public:
    DbObjectSchema(QString name, DbObjectKind kind, std::vector<DbProperty> properties);

    const QString& name() const { return m_name; }
    DbObjectKind kind() const { return m_kind; }
    bool isEmbedded() const { return m_kind == DbObjectKind::embedded; }
    const std::vector<DbProperty>& properties() const { return m_properties; }
    const DbProperty* property(const QString& name) const;
    const DbProperty* primaryKey() const;

    // The declaration as JSON; the file keeps it so that a later version can read the old layout.
    nlohmann::ordered_json toJson() const;
    static DbObjectSchema fromJson(const nlohmann::ordered_json& json);

    bool operator==(const DbObjectSchema&) const = default;

private:
    QString m_name;
    DbObjectKind m_kind;
    std::vector<DbProperty> m_properties;
};

// Concatenates schema groups and drops repeated types, keeping the first occurrence.
DbSchemaList mergeSchemaGroups(std::initializer_list<DbSchemaList> groups);
DbSchemaList mergeSchemaGroups(const std::vector<DbSchemaList>& groups);

// Short builders for declarations.
namespace db {
DbProperty text(const QString& name, bool optional = false);
DbProperty integer(const QString& name, bool optional = false);
DbProperty real(const QString& name, bool optional = false);
DbProperty boolean(const QString& name, bool optional = false);
DbProperty timestamp(const QString& name, bool optional = false);
DbProperty primaryKey(const QString& name, DbValueType type = DbValueType::text);
// A single object property is always optional; a list of objects never is.
DbProperty object(const QString& name, const QString& target);
DbProperty objectList(const QString& name, const QString& target);
// A list of links to objects stored by themselves; their type may have no key.
DbProperty linkList(const QString& name, const QString& target);
DbProperty list(const QString& name, DbValueType elementType, bool optionalElements = false);
DbProperty indexed(DbProperty property);
DbProperty withDefault(DbProperty property, nlohmann::ordered_json value);
} // namespace db

} // namespace sonorell
