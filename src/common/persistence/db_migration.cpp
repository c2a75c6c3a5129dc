/*
 * Holds a migration's old and new objects in memory, so that a callback can read the former and
 * edit the latter. New objects sit in entries, each with a document, an identity and a deleted
 * mark; the returned pointers lead straight into those documents, so edits need no write-back. A
 * single link holds its target's key, while a list holds keys, or identities where the target type
 * has no key. Lookups of new objects scan the type's entries and pass over deleted ones.
 */
#include "common/persistence/db_migration.h"

#include "common/persistence/db_codec.h"
#include "common/persistence/db_exceptions.h"

#include <algorithm>

namespace sonorell {

DbMigration::DbMigration(int oldVersion, int newVersion, SchemaMap oldSchemas, SchemaMap newSchemas)
    : m_oldVersion(oldVersion), m_newVersion(newVersion), m_oldSchemas(std::move(oldSchemas)),
      m_newSchemas(std::move(newSchemas))
{
}

const DbObjectSchema* DbMigration::oldSchema(const QString& type) const
{
    const auto it = m_oldSchemas.find(type);
    return it == m_oldSchemas.end() ? nullptr : it->second.get();
}

// An unknown type gives a shared empty list, so the scans over the result need no check of their
// own.
const std::vector<DbMigration::Json>& DbMigration::oldObjects(const QString& type) const
{
    static const std::vector<Json> none;
    const auto it = m_old.find(type);
    return it == m_old.end() ? none : it->second;
}

const DbMigration::Json* DbMigration::linkedOld(const QString& ownerType, const Json& owner, const QString& property) const
{
    const DbObjectSchema* schema = oldSchema(ownerType);
    const DbProperty* link = schema != nullptr ? schema->property(property) : nullptr;
    if (link == nullptr || !dbcodec::isLink(*link, m_oldSchemas)) {
        throw DbSchemaException(QStringLiteral("Not a link of the old layout: ") + ownerType + QLatin1Char('.') + property);
    }
    const auto value = owner.find(property.toStdString());
    if (value == owner.end() || value->is_null()) {
        return nullptr;
    }
    // The link holds the target's key, so this depends on isLink() accepting only targets that
    // have a primary key.
    const std::string keyName = dbcodec::schemaOf(m_oldSchemas, link->target).primaryKey()->name.toStdString();
    for (const Json& candidate : oldObjects(link->target)) {
        if (candidate.value(keyName, Json()) == *value) {
            return &candidate;
        }
    }
    return nullptr;
}

// Serves both layouts; the schemas passed have to be those the owner comes from. A null owner, as
// for an unknown old type, ends in the same exception as a wrong property.
const DbProperty& DbMigration::linkList(const SchemaMap& schemas, const DbObjectSchema* owner, const QString& ownerType,
                                        const QString& property) const
{
    const DbProperty* list = owner != nullptr ? owner->property(property) : nullptr;
    if (list == nullptr || !dbcodec::isLinkList(*list, schemas)) {
        throw DbSchemaException(QStringLiteral("Not a list of links: ") + ownerType + QLatin1Char('.') + property);
    }
    return *list;
}

// For a type with a key the identity is the key's value; otherwise it is the old row number. With
// rows {4, 7}, identity 7 matches at index 1 and gives objects[1].
const DbMigration::Json* DbMigration::oldByIdentity(const QString& type, const Json& identity) const
{
    const DbProperty* key = dbcodec::schemaOf(m_oldSchemas, type).primaryKey();
    const std::vector<Json>& objects = oldObjects(type);
    if (key != nullptr) {
        const std::string name = key->name.toStdString();
        for (const Json& candidate : objects) {
            if (candidate.value(name, Json()) == identity) {
                return &candidate;
            }
        }
        return nullptr;
    }
    const auto rows = m_oldRows.find(type);
    if (rows == m_oldRows.end() || !identity.is_number_integer()) {
        return nullptr;
    }
    for (std::size_t i = 0; i < rows->second.size() && i < objects.size(); ++i) {
        if (rows->second[i] == identity.get<std::int64_t>()) {
            return &objects[i];
        }
    }
    return nullptr;
}

// Keeps list order and repeats but leaves out elements without an object, so the result can be
// shorter than the stored list and its indexes need not match.
std::vector<const DbMigration::Json*> DbMigration::linkedOldList(const QString& ownerType, const Json& owner,
                                                                 const QString& property) const
{
    const DbProperty& list = linkList(m_oldSchemas, oldSchema(ownerType), ownerType, property);
    std::vector<const Json*> linked;
    const auto elements = owner.find(property.toStdString());
    if (elements == owner.end() || !elements->is_array()) {
        return linked;
    }
    for (const Json& identity : *elements) {
        if (const Json* found = oldByIdentity(list.target, identity)) {
            linked.push_back(found);
        }
    }
    return linked;
}

// Unlike oldByIdentity(), this passes over deleted entries, so a list element whose target was
// deleted resolves to nullptr.
DbMigration::Entry* DbMigration::newByIdentity(const QString& type, const Json& identity)
{
    const DbProperty* key = newTopLevel(type).primaryKey();
    if (key != nullptr) {
        Entry* entry = nullptr;
        findNewEntryDoc(type, DbValue::fromJson(identity), &entry);
        return entry;
    }
    if (!identity.is_number_integer()) {
        return nullptr;
    }
    for (auto& entry : m_new[type]) {
        if (!entry->deleted && entry->identity == identity.get<std::int64_t>()) {
            return entry.get();
        }
    }
    return nullptr;
}

std::vector<DbMigration::Json*> DbMigration::linkedNewList(const QString& ownerType, const Json& owner, const QString& property)
{
    const DbProperty& list = linkList(m_newSchemas, &newTopLevel(ownerType), ownerType, property);
    std::vector<Json*> linked;
    const auto elements = owner.find(property.toStdString());
    if (elements == owner.end() || !elements->is_array()) {
        return linked;
    }
    for (const Json& identity : *elements) {
        if (Entry* entry = newByIdentity(list.target, identity)) {
            linked.push_back(&entry->doc);
        }
    }
    return linked;
}

void DbMigration::clearLinks(const QString& ownerType, Json& owner, const QString& property)
{
    // Called only for its exception: a wrong property must be refused before the owner is changed.
    linkList(m_newSchemas, &newTopLevel(ownerType), ownerType, property);
    owner[property.toStdString()] = Json::array();
}

void DbMigration::appendLink(const QString& ownerType, Json& owner, const QString& property, const Json& target)
{
    const DbProperty& list = linkList(m_newSchemas, &newTopLevel(ownerType), ownerType, property);
    Json identity;
    if (const DbProperty* key = newTopLevel(list.target).primaryKey()) {
        identity = target.value(key->name.toStdString(), Json());
    } else {
        // Without a key the target is recognised by its address, so it has to be the very document
        // this migration handed out; an equal copy is not found.
        for (const auto& entry : m_new[list.target]) {
            if (&entry->doc == &target && !entry->deleted) {
                identity = entry->identity;
            }
        }
    }
    // Covers a keyless target that was not found, a missing key, and a key with no live object.
    // The check comes before the owner is touched.
    if (identity.is_null() || newByIdentity(list.target, identity) == nullptr) {
        throw DbException(QStringLiteral("Only a live new object can be linked: ") + ownerType + QLatin1Char('.') + property);
    }
    Json& elements = owner[property.toStdString()];
    if (!elements.is_array()) {
        elements = Json::array();
    }
    elements.push_back(std::move(identity));
}

const DbObjectSchema& DbMigration::newTopLevel(const QString& type) const
{
    const DbObjectSchema& schema = dbcodec::schemaOf(m_newSchemas, type);
    if (schema.isEmbedded()) {
        throw DbSchemaException(QStringLiteral("Embedded objects are not stored by themselves: ") + type);
    }
    return schema;
}

// oldIndex counts in oldObjects() of the same type, not in newObjects(), whose positions shift
// when entries are deleted.
DbMigration::Json* DbMigration::newObjectFor(const QString& type, std::size_t oldIndex)
{
    newTopLevel(type);
    for (auto& entry : m_new[type]) {
        if (entry->oldIndex == oldIndex) {
            return entry->deleted ? nullptr : &entry->doc;
        }
    }
    return nullptr;
}

// The list is a snapshot: objects added later are missing from it, while pointers to objects
// deleted later stay valid but lead to documents that will not be stored.
std::vector<DbMigration::Json*> DbMigration::newObjects(const QString& type)
{
    newTopLevel(type);
    std::vector<Json*> objects;
    for (auto& entry : m_new[type]) {
        if (!entry->deleted) {
            objects.push_back(&entry->doc);
        }
    }
    return objects;
}

// Compares the key in each live document as it is now, so an edited key counts at once and a
// deleted object's key is free again. When nothing matches, found is left as it was, which is why
// callers start it at nullptr.
DbMigration::Json* DbMigration::findNewEntryDoc(const QString& type, const DbValue& key, Entry** found)
{
    const DbProperty* primaryKey = newTopLevel(type).primaryKey();
    if (primaryKey == nullptr) {
        throw DbSchemaException(QStringLiteral("Type has no primary key: ") + type);
    }
    const Json wanted = dbcodec::checkedValue(*primaryKey, key).toJson();
    const std::string name = primaryKey->name.toStdString();
    for (auto& entry : m_new[type]) {
        if (!entry->deleted && entry->doc.value(name, Json()) == wanted) {
            if (found != nullptr) {
                *found = entry.get();
            }
            return &entry->doc;
        }
    }
    return nullptr;
}

DbMigration::Json* DbMigration::findNew(const QString& type, const DbValue& key)
{
    return findNewEntryDoc(type, key, nullptr);
}

DbMigration::Json* DbMigration::linkedNew(const QString& ownerType, const Json& owner, const QString& property)
{
    const DbProperty* link = newTopLevel(ownerType).property(property);
    if (link == nullptr || !dbcodec::isLink(*link, m_newSchemas)) {
        throw DbSchemaException(QStringLiteral("Not a link of the new layout: ") + ownerType + QLatin1Char('.') + property);
    }
    const auto value = owner.find(property.toStdString());
    if (value == owner.end() || value->is_null()) {
        return nullptr;
    }
    return findNew(link->target, DbValue::fromJson(*value));
}

DbMigration::Json DbMigration::canonicalNew(const QString& type, const Json& object) const
{
    return dbcodec::canonical(newTopLevel(type), m_newSchemas, object, true);
}

DbMigration::Json& DbMigration::addNew(const QString& type, const Json& object)
{
    // Made canonical before the lookup, so that the duplicate check sees the key in the form that
    // would be stored.
    Json doc = canonicalNew(type, object);
    const DbProperty* primaryKey = newTopLevel(type).primaryKey();
    if (primaryKey != nullptr && findNew(type, DbValue::fromJson(doc[primaryKey->name.toStdString()])) != nullptr) {
        throw DbDuplicateKeyException(QStringLiteral("An object of ") + type + QStringLiteral(" with this key exists already"));
    }
    auto entry = std::make_unique<Entry>();
    entry->doc = std::move(doc);
    // Carried-over objects use their old row number; added ones take theirs from a counter that
    // goes down by one each time, so no two added objects share an identity.
    entry->identity = m_nextAddedIdentity--;
    auto& entries = m_new[type];
    entries.push_back(std::move(entry));
    return entries.back()->doc;
}

DbMigration::Json& DbMigration::addOrReplaceNew(const QString& type, const Json& object)
{
    Json doc = canonicalNew(type, object);
    const DbProperty* primaryKey = newTopLevel(type).primaryKey();
    if (primaryKey == nullptr) {
        throw DbSchemaException(QStringLiteral("Objects without primary key cannot be replaced: ") + type);
    }
    Entry* existing = nullptr;
    if (findNewEntryDoc(type, DbValue::fromJson(doc[primaryKey->name.toStdString()]), &existing) != nullptr) {
        // Only the document is replaced, as a whole and without merging. The entry keeps its
        // identity and oldIndex, so newObjectFor() still finds it from the old object, and earlier
        // pointers to the document see the new content.
        existing->doc = std::move(doc);
        return existing->doc;
    }
    return addNew(type, doc);
}

// Matches by address, so the pointer has to come from this migration; a copy ends in the
// exception.
void DbMigration::deleteNew(const QString& type, const Json* object)
{
    for (auto& entry : m_new[type]) {
        if (&entry->doc == object) {
            // Marked and not erased, so a callback can delete objects while it walks the pointers
            // from newObjects().
            entry->deleted = true;
            return;
        }
    }
    throw DbException(QStringLiteral("Not a new object of ") + type);
}

// Objects added afterwards are live again, so a type can be cleared and filled anew, even with the
// same keys.
void DbMigration::deleteAllNew(const QString& type)
{
    newTopLevel(type);
    for (auto& entry : m_new[type]) {
        entry->deleted = true;
    }
}

} // namespace sonorell
