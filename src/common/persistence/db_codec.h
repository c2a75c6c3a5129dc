#pragma once

#include "common/persistence/db_schema.h"
#include "common/persistence/db_value.h"

#include <QString>

#include <map>

#include <nlohmann/json.hpp>

namespace sonorell::dbcodec {

using Json = nlohmann::ordered_json;
using SchemaMap = std::map<QString, DbSchemaRef>;

// The object in its declared form: properties in declared order, absent optionals as null, absent
// lists empty, absent properties with a declared default set to it. A missing required property is
// an error unless fillMissing, which gives it its zero value (as a migration does). Links must be
// null or the linked object's key here.
Json canonical(const DbObjectSchema& schema, const SchemaMap& schemas, const Json& doc, bool fillMissing);

// A new-layout object made from an old-layout one: every property whose name and shape did not
// change is carried over, embedded objects property by property.
Json prefill(const DbObjectSchema& oldSchema, const SchemaMap& oldSchemas, const DbObjectSchema& newSchema,
             const SchemaMap& newSchemas, const Json& oldDoc);

// Whether a property links to one top-level object (rather than embedding one). Such a link lives
// in a column of its own.
bool isLink(const DbProperty& property, const SchemaMap& schemas);
// Whether a property is a list of links to top-level objects. The list lives in the document: each
// element is the linked object's key, or its hidden row when its type has no key.
bool isLinkList(const DbProperty& property, const SchemaMap& schemas);
// Either of the two.
bool linksTopLevel(const DbProperty& property, const SchemaMap& schemas);

const DbObjectSchema& schemaOf(const SchemaMap& schemas, const QString& type);

// The key in a document, checked against the key's declared type.
DbValue keyValue(const DbProperty& key, const Json& value);
// A query or key value, checked against the property's declared type.
DbValue checkedValue(const DbProperty& property, const DbValue& value);

} // namespace sonorell::dbcodec
