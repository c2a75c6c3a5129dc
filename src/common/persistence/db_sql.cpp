/*
 * Turns declarations and queries into pieces of SQL: column lists, a condition and an ordering.
 * Names are written quoted into the text, while compared values go into a separate list, in the
 * order of their question marks. A query may name only properties that have a column, by the same
 * test that columnProperties uses.
 */
#include "common/persistence/db_sql.h"

#include "common/persistence/db_codec.h"
#include "common/persistence/db_exceptions.h"

namespace sonorell::dbsql {

// Adds quotes without escaping, so it must be given names that checkName has accepted.
std::string quoted(const QString& identifier)
{
    return '"' + identifier.toStdString() + '"';
}

// The test must stay equal to hasColumn in whereClause, or queries could name a column that is not
// in this list. The pointers lead into the schema and must not outlive it.
std::vector<const DbProperty*> columnProperties(const DbObjectSchema& schema, const SchemaMap& schemas)
{
    std::vector<const DbProperty*> columns;
    for (const DbProperty& property : schema.properties()) {
        if (property.primaryKey || property.indexed || dbcodec::isLink(property, schemas)) {
            columns.push_back(&property);
        }
    }
    return columns;
}

std::vector<const DbProperty*> linkProperties(const DbObjectSchema& schema, const SchemaMap& schemas)
{
    std::vector<const DbProperty*> links;
    for (const DbProperty& property : schema.properties()) {
        if (dbcodec::isLink(property, schemas)) {
            links.push_back(&property);
        }
    }
    return links;
}

std::vector<const DbProperty*> linkListProperties(const DbObjectSchema& schema, const SchemaMap& schemas)
{
    std::vector<const DbProperty*> lists;
    for (const DbProperty& property : schema.properties()) {
        if (dbcodec::isLinkList(property, schemas)) {
            lists.push_back(&property);
        }
    }
    return lists;
}

// The document is result column 0 and the links follow from 1 in the order of linkProperties, so
// code that reads a row must count them in that order.
std::string selectColumns(const DbObjectSchema& schema, const SchemaMap& schemas)
{
    std::string sql = "\"doc\"";
    for (const DbProperty* link : linkProperties(schema, schemas)) {
        sql += ", " + quoted(link->name);
    }
    return sql;
}

// Appends to binds without clearing it. For allOf of a equals 1 and anyOf of b equals 2 and c
// isNull, the text is ("a" = ? AND ("b" = ? OR "c" IS NULL)) and binds gains 1, then 2.
std::string whereClause(
    const DbObjectSchema& schema, const SchemaMap& schemas, const DbQuery& query, std::vector<DbValue>& binds)
{
    const auto column = [&](const QString& name) -> const DbProperty& {
        const DbProperty* property = schema.property(name);
        if (property == nullptr) {
            throw DbSchemaException(
                QStringLiteral("Unknown property in a query: ") + schema.name() + QLatin1Char('.') + name);
        }
        const bool hasColumn
            = property->primaryKey || property->indexed || dbcodec::isLink(*property, schemas);
        if (!hasColumn) {
            throw DbSchemaException(QStringLiteral("Property cannot be queried (not indexed): ")
                + schema.name() + QLatin1Char('.') + name);
        }
        return *property;
    };
    // A link is compared by its target's key, so the value is checked against that key's
    // declaration. The key is there because validateConfiguration refuses single links to types
    // without one.
    const auto checked = [&](const DbProperty& property, const DbValue& value) {
        if (dbcodec::isLink(property, schemas)) {
            return dbcodec::checkedValue(*dbcodec::schemaOf(schemas, property.target).primaryKey(), value);
        }
        return dbcodec::checkedValue(property, value);
    };
    switch (query.op()) {
    case DbQuery::Op::all:
        return "1";
    case DbQuery::Op::equals: {
        const DbProperty& property = column(query.property());
        // In SQL "= NULL" is never true, so a null value needs its own form and binds nothing.
        if (query.value().isNull()) {
            return quoted(property.name) + " IS NULL";
        }
        binds.push_back(checked(property, query.value()));
        return quoted(property.name) + " = ?";
    }
    case DbQuery::Op::notEquals: {
        const DbProperty& property = column(query.property());
        if (query.value().isNull()) {
            return quoted(property.name) + " IS NOT NULL";
        }
        binds.push_back(checked(property, query.value()));
        // A plain <> yields NULL for an empty column and drops the row. With 5 as the value, rows
        // holding 7 and NULL match and 5 does not.
        return "(" + quoted(property.name) + " IS NULL OR " + quoted(property.name) + " <> ?)";
    }
    case DbQuery::Op::isNull:
        return quoted(column(query.property()).name) + " IS NULL";
    case DbQuery::Op::isNotNull:
        return quoted(column(query.property()).name) + " IS NOT NULL";
    case DbQuery::Op::allOf:
    case DbQuery::Op::anyOf: {
        const bool all = query.op() == DbQuery::Op::allOf;
        // Empty parentheses are not valid SQL, so the result for no terms is spelled out.
        if (query.terms().empty()) {
            return all ? "1" : "0";
        }
        // The parentheses keep an anyOf together inside an allOf, as AND binds tighter than OR.
        std::string sql = "(";
        for (std::size_t i = 0; i < query.terms().size(); ++i) {
            if (i > 0) {
                sql += all ? " AND " : " OR ";
            }
            sql += whereClause(schema, schemas, query.terms()[i], binds);
        }
        return sql + ")";
    }
    }
    return "0";
}

std::string orderClause(const DbObjectSchema& schema, const SchemaMap& schemas, const DbQuery& query)
{
    if (!query.sortProperty()) {
        return " ORDER BY \"_row\"";
    }
    // Stays empty, since an isNull condition binds no value.
    std::vector<DbValue> unused;
    // Validates the sort property like a filter would.
    whereClause(schema, schemas, DbQuery::isNull(*query.sortProperty()), unused);
    // Rows with equal sort values fall back to "_row", which keeps their order the same from run
    // to run.
    return " ORDER BY " + quoted(*query.sortProperty()) + (query.sortAscending() ? " ASC" : " DESC")
        + ", \"_row\"";
}

} // namespace sonorell::dbsql
