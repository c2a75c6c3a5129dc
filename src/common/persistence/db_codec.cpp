/*
 * Checks JSON objects against their declared schema and brings them into one fixed form, both for
 * ordinary documents and for those carried from an old layout to a new one. The central path is
 * canonical, which walks the declared properties and hands each value to checkedElement; that
 * checks scalars and link keys and goes back into canonical for embedded objects. Migration goes
 * through prefill, which first copies what still fits and then runs the result through canonical.
 * Mismatches are reported as DbSchemaException, and type names are resolved through the schema map
 * passed in.
 */
#include "common/persistence/db_codec.h"

#include "common/persistence/db_exceptions.h"

#include <cmath>

namespace sonorell::dbcodec {

namespace {

QString where(const DbObjectSchema& schema, const DbProperty& property)
{
    return schema.name() + QLatin1Char('.') + property.name;
}

// The order of the tests matters: a list starts empty even if the property has a default, and a
// default wins over null. An optional integer with default 5 thus gives 5, without the default
// null, and a required one without a default 0.
Json zeroValue(const DbProperty& property)
{
    if (property.list) {
        return Json::array();
    }
    if (property.defaultValue) {
        return *property.defaultValue;
    }
    if (property.optional || property.type == DbValueType::object) {
        return nullptr;
    }
    switch (property.type) {
    case DbValueType::text:
        return "";
    case DbValueType::integer:
        return 0;
    case DbValueType::real:
        return 0.0;
    case DbValueType::boolean:
        return false;
    case DbValueType::timestamp:
        return dbTimestampText(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)).toStdString();
    case DbValueType::object:
        return nullptr;
    }
    return nullptr;
}

Json checkedScalar(const DbObjectSchema& schema, const DbProperty& property, const Json& value)
{
    const auto fail = [&]() -> Json {
        throw DbSchemaException(QStringLiteral("Value of ") + where(schema, property)
                                + QStringLiteral(" has the wrong type: ") + QString::fromStdString(value.dump()));
    };
    switch (property.type) {
    case DbValueType::text:
        return value.is_string() ? value : fail();
    case DbValueType::integer:
        // Nothing is rounded here: 3 passes and 3.0 is refused. The real case below is more
        // lenient and turns 3 into 3.0, so that a real property is held as a floating-point
        // number.
        return value.is_number_integer() ? value : fail();
    case DbValueType::real:
        // JSON has no NaN or infinity; the document would hold null and could not be read back.
        return value.is_number() && std::isfinite(value.get<double>()) ? Json(value.get<double>()) : fail();
    case DbValueType::boolean:
        return value.is_boolean() ? value : fail();
    case DbValueType::timestamp:
        if (!value.is_string()) {
            return fail();
        }
        // Normalised, so that text order stays time order.
        return dbTimestampText(dbMicroTimestampFromText(QString::fromStdString(value.get<std::string>()))).toStdString();
    case DbValueType::object:
        return fail();
    }
    return fail();
}

// Handles one value, be it a property's own or one element of its list; the caller has already
// taken the list apart. What null means depends on the kind of property, so each branch decides it
// separately.
Json checkedElement(const DbObjectSchema& schema, const SchemaMap& schemas, const DbProperty& property,
                    const Json& value, bool fillMissing)
{
    if (property.type != DbValueType::object) {
        if (value.is_null()) {
            // For a list, optional applies to the elements: an optional text list may hold nulls,
            // while a required one fails at its first null.
            if (property.optional) {
                return nullptr;
            }
            throw DbSchemaException(QStringLiteral("Missing value of ") + where(schema, property));
        }
        return checkedScalar(schema, property, value);
    }
    const DbObjectSchema& target = schemaOf(schemas, property.target);
    if (target.isEmbedded()) {
        // A single embedded object may be null even if the property is not marked optional, but a
        // list of them may not contain gaps. Links further down follow the same rule.
        if (value.is_null() && !property.list) {
            return nullptr;
        }
        if (!value.is_object()) {
            throw DbSchemaException(QStringLiteral("Embedded object expected in ") + where(schema, property));
        }
        return canonical(target, schemas, value, fillMissing);
    }
    if (value.is_null()) {
        if (property.list) {
            throw DbSchemaException(QStringLiteral("Missing link in ") + where(schema, property));
        }
        return nullptr;
    }
    // Without a primary key the link is the target's hidden row number, so only an integer will
    // do. Whether that row exists is not checked here.
    if (target.primaryKey() == nullptr) {
        if (!value.is_number_integer()) {
            throw DbSchemaException(QStringLiteral("Row expected in ") + where(schema, property) + QStringLiteral(": ")
                                    + QString::fromStdString(value.dump()));
        }
        return value;
    }
    return keyValue(*target.primaryKey(), value).toJson();
}

} // namespace

// The reference points to the schema held by the map's entry, so it must not be used after that
// entry is gone. An undeclared name throws, which also makes the link tests below throw for an
// object property with an unknown target.
const DbObjectSchema& schemaOf(const SchemaMap& schemas, const QString& type)
{
    const auto it = schemas.find(type);
    if (it == schemas.end()) {
        throw DbSchemaException(QStringLiteral("Type is not declared: ") + type);
    }
    return *it->second;
}

bool linksTopLevel(const DbProperty& property, const SchemaMap& schemas)
{
    return property.type == DbValueType::object && !schemaOf(schemas, property.target).isEmbedded();
}

bool isLink(const DbProperty& property, const SchemaMap& schemas)
{
    return !property.list && linksTopLevel(property, schemas);
}

bool isLinkList(const DbProperty& property, const SchemaMap& schemas)
{
    return property.list && linksTopLevel(property, schemas);
}

DbValue keyValue(const DbProperty& key, const Json& value)
{
    // A key is either text or an integer: anything not declared as text has to arrive as a JSON
    // integer, so the string "7" is refused for an integer key.
    const bool matches = key.type == DbValueType::text ? value.is_string() : value.is_number_integer();
    if (!matches) {
        throw DbSchemaException(QStringLiteral("Key ") + key.name + QStringLiteral(" has the wrong type: ")
                                + QString::fromStdString(value.dump()));
    }
    return DbValue::fromJson(value);
}

// Null passes for every type, so a caller that needs a value must test for it. Otherwise the value
// comes back unchanged, except that text given for a timestamp is parsed into one. An integer is
// accepted for a real property and stays an integer.
DbValue checkedValue(const DbProperty& property, const DbValue& value)
{
    if (value.isNull()) {
        return value;
    }
    const auto& storage = value.storage();
    bool matches = false;
    switch (property.type) {
    case DbValueType::text:
        matches = std::holds_alternative<QString>(storage);
        break;
    case DbValueType::integer:
        matches = std::holds_alternative<std::int64_t>(storage);
        break;
    case DbValueType::real:
        matches = std::holds_alternative<double>(storage) || std::holds_alternative<std::int64_t>(storage);
        break;
    case DbValueType::boolean:
        matches = std::holds_alternative<bool>(storage);
        break;
    case DbValueType::timestamp:
        if (std::holds_alternative<QDateTime>(storage)) {
            return value;
        }
        if (std::holds_alternative<QString>(storage)) {
            return DbValue(dbTimestampFromText(std::get<QString>(storage)));
        }
        break;
    case DbValueType::object:
        break;
    }
    if (!matches) {
        throw DbSchemaException(QStringLiteral("Value for ") + property.name + QStringLiteral(" has the wrong type: ")
                                + value.toString());
    }
    return value;
}

Json canonical(const DbObjectSchema& schema, const SchemaMap& schemas, const Json& doc, bool fillMissing)
{
    if (!doc.is_object()) {
        throw DbSchemaException(QStringLiteral("Object expected for ") + schema.name());
    }
    // Unknown names are refused before anything is built, so a misspelt property raises an error
    // instead of silently vanishing from the result.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (schema.property(QString::fromStdString(it.key())) == nullptr) {
            throw DbSchemaException(QStringLiteral("Undeclared property ") + QString::fromStdString(it.key())
                                    + QStringLiteral(" in ") + schema.name());
        }
    }
    Json result = Json::object();
    for (const DbProperty& property : schema.properties()) {
        const std::string name = property.name.toStdString();
        const auto it = doc.find(name);
        if (it == doc.end()) {
            // Applies only to absent properties. One that is present but null goes on to
            // checkedElement, where a required scalar still throws, even with fillMissing set or a
            // default declared.
            const bool fillable = fillMissing || property.optional || property.list || property.defaultValue
                || property.type == DbValueType::object;
            if (!fillable) {
                throw DbSchemaException(QStringLiteral("Missing value of ") + where(schema, property));
            }
            result[name] = zeroValue(property);
            continue;
        }
        if (property.list) {
            if (!it->is_array()) {
                throw DbSchemaException(QStringLiteral("List expected in ") + where(schema, property));
            }
            Json list = Json::array();
            for (const Json& element : *it) {
                list.push_back(checkedElement(schema, schemas, property, element, fillMissing));
            }
            result[name] = std::move(list);
        } else {
            result[name] = checkedElement(schema, schemas, property, *it, fillMissing);
        }
    }
    return result;
}

Json prefill(const DbObjectSchema& oldSchema, const SchemaMap& oldSchemas, const DbObjectSchema& newSchema,
             const SchemaMap& newSchemas, const Json& oldDoc)
{
    Json result = Json::object();
    for (const DbProperty& property : newSchema.properties()) {
        const std::string name = property.name.toStdString();
        const DbProperty* old = oldSchema.property(property.name);
        // Whether the property is optional and what its default is do not count as shape. A change
        // from integer to real does: a stored 5 is then not converted but replaced by the new
        // property's zero value.
        const bool sameShape = old != nullptr && old->type == property.type && old->list == property.list
            && old->target == property.target;
        const auto it = oldDoc.find(name);
        // A null left from when the property was optional cannot stay once it is required, so it
        // is replaced too.
        if (!sameShape || it == oldDoc.end() || (it->is_null() && !property.optional && property.type != DbValueType::object)) {
            result[name] = zeroValue(property);
            continue;
        }
        // Scalars and links are copied as they stand. Only embedded objects need the recursion
        // below, because their own type may have changed between the two layouts even though the
        // property that holds them did not.
        if (property.type != DbValueType::object || linksTopLevel(property, newSchemas)) {
            result[name] = *it;
            continue;
        }
        const DbObjectSchema& oldTarget = schemaOf(oldSchemas, property.target);
        const DbObjectSchema& newTarget = schemaOf(newSchemas, property.target);
        if (property.list) {
            Json list = Json::array();
            for (const Json& element : *it) {
                list.push_back(prefill(oldTarget, oldSchemas, newTarget, newSchemas, element));
            }
            result[name] = std::move(list);
        } else {
            result[name] = it->is_null() ? Json(nullptr) : prefill(oldTarget, oldSchemas, newTarget, newSchemas, *it);
        }
    }
    // Old values that the new layout does not accept (an element that became required, say)
    // are dropped rather than failing the migration before its callback could fix them.
    try {
        return canonical(newSchema, newSchemas, result, true);
    } catch (const DbSchemaException&) {
        Json fallback = Json::object();
        for (const DbProperty& property : newSchema.properties()) {
            const std::string name = property.name.toStdString();
            try {
                Json single = Json::object();
                single[name] = result[name];
                // The document holds just this property, and canonical fills in the others without
                // checking them, so a failure can only come from this one. If one of ten
                // properties is refused, the other nine keep their values and that one falls back
                // to its zero value.
                fallback[name] = canonical(newSchema, newSchemas, single, true)[name];
            } catch (const DbSchemaException&) {
                fallback[name] = zeroValue(property);
            }
        }
        return fallback;
    }
}

} // namespace sonorell::dbcodec
