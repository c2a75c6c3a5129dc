/*
 * Checks declarations of object types as they are constructed, turns them into JSON and back, and
 * offers builders for their properties. The builders only fill in a DbProperty; whether its flags
 * fit together is judged when the DbObjectSchema constructor sees the whole list. fromJson ends in
 * that same constructor, so a stored declaration passes the same checks as one written in code. A
 * declaration knows its target only by name, so rules that need the other type are left to those
 * who hold all the schemas.
 */
#include "common/persistence/db_schema.h"

#include "common/persistence/db_exceptions.h"

#include <QRegularExpression>

#include <set>

namespace sonorell {

namespace {

// These words are written into stored declarations and typeFromText must know each of them, so
// changing one makes declarations already written unreadable.
const char* typeText(DbValueType type)
{
    switch (type) {
    case DbValueType::text:
        return "text";
    case DbValueType::integer:
        return "integer";
    case DbValueType::real:
        return "real";
    case DbValueType::boolean:
        return "boolean";
    case DbValueType::timestamp:
        return "timestamp";
    case DbValueType::object:
        return "object";
    }
    return "text";
}

// An unknown word throws instead of falling back to some type, since a wrong guess would misread
// the stored values.
DbValueType typeFromText(const std::string& text)
{
    static const std::vector<std::pair<std::string, DbValueType>> types = {
        {"text", DbValueType::text},         {"integer", DbValueType::integer},
        {"real", DbValueType::real},         {"boolean", DbValueType::boolean},
        {"timestamp", DbValueType::timestamp}, {"object", DbValueType::object}};
    for (const auto& [name, type] : types) {
        if (name == text) {
            return type;
        }
    }
    throw DbSchemaException(QStringLiteral("Unknown value type in a stored declaration: ")
                            + QString::fromStdString(text));
}

// Names become SQL identifiers (always quoted), so they are held to a plain form.
void checkName(const QString& name, const QString& what)
{
    // A leading underscore is refused, so no property can clash with the "_row" column that
    // orderClause sorts by. A double quote is refused too, which quoted() relies on, as it escapes
    // nothing.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch()) {
        throw DbSchemaException(what + QStringLiteral(" name is not a plain identifier: ") + name);
    }
}

} // namespace

// Throws at the first broken rule, so code that holds a schema may count on them all. The checks
// read the members because the parameters have already been moved from.
DbObjectSchema::DbObjectSchema(QString name, DbObjectKind kind, std::vector<DbProperty> properties)
    : m_name(std::move(name)), m_kind(kind), m_properties(std::move(properties))
{
    checkName(m_name, QStringLiteral("Type"));
    std::set<QString> seen;
    int keys = 0;
    for (const DbProperty& property : m_properties) {
        checkName(property.name, QStringLiteral("Property"));
        // Selected beside the link columns by selectColumns, "doc" is a column of its own; a
        // property with that name would collide with it.
        if (property.name == QLatin1String("doc")) {
            throw DbSchemaException(QStringLiteral("Property name doc is reserved in ") + m_name);
        }
        // insert reports false for a name already present. property() returns the first match, so
        // a second property of that name could not be reached.
        if (!seen.insert(property.name).second) {
            throw DbSchemaException(QStringLiteral("Repeated property ") + property.name + QStringLiteral(" in ") + m_name);
        }
        if (property.primaryKey) {
            ++keys;
            // db::primaryKey accepts any value type, so the limit is enforced here:
            // primaryKey("at", DbValueType::timestamp) builds a property, but a schema that
            // contains it throws.
            const bool keyType = property.type == DbValueType::text || property.type == DbValueType::integer;
            if (!keyType || property.optional || property.list || m_kind == DbObjectKind::embedded) {
                throw DbSchemaException(QStringLiteral("Invalid primary key ") + property.name + QStringLiteral(" in ") + m_name);
            }
        }
        // Only an empty target is caught; whether the named type is declared takes the full schema
        // map.
        if (property.type == DbValueType::object && property.target.isEmpty()) {
            throw DbSchemaException(QStringLiteral("Object property without target: ") + property.name);
        }
        // A list has no single value to put in a column, and a link gets its column from
        // columnProperties without this flag.
        if (property.indexed && (property.list || property.type == DbValueType::object)) {
            throw DbSchemaException(QStringLiteral("Only single scalars can be indexed: ") + property.name);
        }
    }
    // No key at all is allowed here; validateConfiguration asks for one where a single link points
    // at the type.
    if (keys > 1) {
        throw DbSchemaException(QStringLiteral("More than one primary key in ") + m_name);
    }
}

// The pointer leads into m_properties, so it must not outlive the schema; it is null for an
// undeclared name.
const DbProperty* DbObjectSchema::property(const QString& name) const
{
    for (const DbProperty& property : m_properties) {
        if (property.name == name) {
            return &property;
        }
    }
    return nullptr;
}

// Null for a type without a key, so callers must test it or know that the type has one. The
// constructor admits at most one, so the first found is the only one.
const DbProperty* DbObjectSchema::primaryKey() const
{
    for (const DbProperty& property : m_properties) {
        if (property.primaryKey) {
            return &property;
        }
    }
    return nullptr;
}

nlohmann::ordered_json DbObjectSchema::toJson() const
{
    nlohmann::ordered_json properties = nlohmann::ordered_json::array();
    for (const DbProperty& p : m_properties) {
        nlohmann::ordered_json property = {{"name", p.name.toStdString()},
                                           {"type", typeText(p.type)},
                                           {"optional", p.optional},
                                           {"primaryKey", p.primaryKey},
                                           {"list", p.list},
                                           {"target", p.target.toStdString()},
                                           {"indexed", p.indexed}};
        // A missing default and a default of null both write null here; hasDefault tells them
        // apart, false for the first and true for the second.
        property["default"] = p.defaultValue.value_or(nullptr);
        property["hasDefault"] = p.defaultValue.has_value();
        properties.push_back(std::move(property));
    }
    return {{"name", m_name.toStdString()},
            {"kind", m_kind == DbObjectKind::topLevel ? "topLevel" : "embedded"},
            {"properties", std::move(properties)}};
}

DbObjectSchema DbObjectSchema::fromJson(const nlohmann::ordered_json& json)
{
    // at() and get() throw the JSON library's exceptions for a missing field or a wrong type; they
    // are turned into DbSchemaException below, so callers have one kind of error to handle.
    try {
        std::vector<DbProperty> properties;
        for (const auto& p : json.at("properties")) {
            DbProperty property;
            property.name = QString::fromStdString(p.at("name").get<std::string>());
            property.type = typeFromText(p.at("type").get<std::string>());
            property.optional = p.at("optional").get<bool>();
            property.primaryKey = p.at("primaryKey").get<bool>();
            property.list = p.at("list").get<bool>();
            property.target = QString::fromStdString(p.at("target").get<std::string>());
            property.indexed = p.at("indexed").get<bool>();
            // Goes by the flag and not by a null value, so that a declared default of null
            // survives the round trip.
            if (p.at("hasDefault").get<bool>()) {
                property.defaultValue = p.at("default");
            }
            properties.push_back(std::move(property));
        }
        const bool embedded = json.at("kind").get<std::string>() == "embedded";
        return DbObjectSchema(QString::fromStdString(json.at("name").get<std::string>()),
                              embedded ? DbObjectKind::embedded : DbObjectKind::topLevel, std::move(properties));
    } catch (const nlohmann::json::exception& error) {
        throw DbSchemaException(QStringLiteral("Unreadable stored declaration: ") + QString::fromUtf8(error.what()));
    }
}

DbSchemaList mergeSchemaGroups(std::initializer_list<DbSchemaList> groups)
{
    // Naming the vector type selects the other overload. The lists are copied, but their elements
    // are shared pointers, so the declarations are not.
    return mergeSchemaGroups(std::vector<DbSchemaList>(groups));
}

DbSchemaList mergeSchemaGroups(const std::vector<DbSchemaList>& groups)
{
    DbSchemaList merged;
    std::set<QString> seen;
    for (const DbSchemaList& group : groups) {
        for (const DbSchemaRef& schema : group) {
            // Compares names only: groups {A, B} and {B, C} give A, B, C, and the second B is
            // dropped even if its properties differ. Entries must not be null.
            if (seen.insert(schema->name()).second) {
                merged.push_back(schema);
            }
        }
    }
    return merged;
}

namespace db {

namespace {
// Fields not set here keep the defaults of DbProperty: no key, no list, no index, no target and no
// default value.
DbProperty scalar(const QString& name, DbValueType type, bool optional)
{
    DbProperty property;
    property.name = name;
    property.type = type;
    property.optional = optional;
    return property;
}
} // namespace

DbProperty text(const QString& name, bool optional) { return scalar(name, DbValueType::text, optional); }
DbProperty integer(const QString& name, bool optional) { return scalar(name, DbValueType::integer, optional); }
DbProperty real(const QString& name, bool optional) { return scalar(name, DbValueType::real, optional); }
DbProperty boolean(const QString& name, bool optional) { return scalar(name, DbValueType::boolean, optional); }
DbProperty timestamp(const QString& name, bool optional) { return scalar(name, DbValueType::timestamp, optional); }

DbProperty primaryKey(const QString& name, DbValueType type)
{
    DbProperty property = scalar(name, type, false);
    property.primaryKey = true;
    return property;
}

DbProperty object(const QString& name, const QString& target)
{
    DbProperty property = scalar(name, DbValueType::object, true);
    property.target = target;
    return property;
}

DbProperty objectList(const QString& name, const QString& target)
{
    DbProperty property = scalar(name, DbValueType::object, false);
    property.target = target;
    property.list = true;
    return property;
}

DbProperty linkList(const QString& name, const QString& target)
{
    // Stored alike; whether the elements are embedded or linked follows from the target's kind.
    return objectList(name, target);
}

// In a list, the optional flag speaks of the elements, not of the list itself.
DbProperty list(const QString& name, DbValueType elementType, bool optionalElements)
{
    DbProperty property = scalar(name, elementType, optionalElements);
    property.list = true;
    return property;
}

// Takes and returns the property by value, so that modifiers nest, as in
// indexed(withDefault(text("state"), "new")). A list or an object property passes here and is
// refused by the schema's constructor.
DbProperty indexed(DbProperty property)
{
    property.indexed = true;
    return property;
}

// The value is not compared with the property's type here. Passing nullptr declares a default of
// null, which is not the same as having none.
DbProperty withDefault(DbProperty property, nlohmann::ordered_json value)
{
    property.defaultValue = std::move(value);
    return property;
}

} // namespace db

} // namespace sonorell
