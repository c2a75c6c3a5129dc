#pragma once

#include "common/persistence/db_query.h"
#include "common/persistence/db_schema.h"
#include "common/persistence/db_value.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

// The SQL text the database layer runs, built from the declarations alone: no connection, no file.
namespace sonorell::dbsql {

using SchemaMap = std::map<QString, DbSchemaRef>;

// The identifier in double quotes. Identifiers come from declarations, which only admit plain names
// (see DbObjectSchema).
std::string quoted(const QString& identifier);

// The properties that have a column: the key, the indexed scalars and the links.
std::vector<const DbProperty*> columnProperties(const DbObjectSchema& schema, const SchemaMap& schemas);
std::vector<const DbProperty*> linkProperties(const DbObjectSchema& schema, const SchemaMap& schemas);
std::vector<const DbProperty*> linkListProperties(const DbObjectSchema& schema, const SchemaMap& schemas);

// The columns a read of the type selects: the document, then each link's column in declared order.
std::string selectColumns(const DbObjectSchema& schema, const SchemaMap& schemas);

// The condition of the query over the type's columns, with a "?" for each value, which is appended
// to binds in order. Throws DbSchemaException for a property the type does not declare or that has
// no column, and for a value of the wrong type.
std::string whereClause(const DbObjectSchema& schema, const SchemaMap& schemas, const DbQuery& query,
    std::vector<DbValue>& binds);

// " ORDER BY ..." by the query's sort property, stored order breaking ties; stored order without one.
// The sort property is checked as a filter's would be.
std::string orderClause(const DbObjectSchema& schema, const SchemaMap& schemas, const DbQuery& query);

} // namespace sonorell::dbsql
