/*
 * Checks the SQL text that queries turn into, without opening a database: a query and a map of
 * schemas go in, and a condition, an order clause or a column list comes out as a string. In the
 * conditions, values appear as question marks and come back in a separate list, so the first test
 * compares both halves. A query that names something without a column must throw instead of
 * yielding SQL.
 */
#include "common/persistence/db_exceptions.h"
#include "common/persistence/db_sql.h"

#include "test_schemas.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sonorell::tests {
namespace {

// The builders get the whole layout and not just the note type, because a link's value is checked
// against the key type of the object it points at.
dbsql::SchemaMap noteSchemas()
{
    dbsql::SchemaMap schemas;
    for (const DbSchemaRef& schema : noteSchemaConfig()) {
        schemas.emplace(schema->name(), schema);
    }
    return schemas;
}

// The binds as the stored documents would hold them, so that "5" and 5 differ.
std::vector<std::string> bindTexts(const std::vector<DbValue>& binds)
{
    std::vector<std::string> texts;
    for (const DbValue& value : binds) {
        texts.push_back(value.toJson().dump());
    }
    return texts;
}

TEST(DbSql, BuildsTheConditionOfEachQueryWithItsValuesBound)
{
    struct Case {
        const char* name;
        DbQuery query;
        std::string sql;
        std::vector<std::string> binds;
    };
    const std::vector<Case> cases = {
        { "all", DbQuery::all(), "1", {} },
        { "equals", DbQuery::equals("title", "Cave"), "\"title\" = ?", { "\"Cave\"" } },
        { "equals null", DbQuery::equals("title", nullptr), "\"title\" IS NULL", {} },
        { "not equals keeps nulls", DbQuery::notEquals("title", "Cave"),
            "(\"title\" IS NULL OR \"title\" <> ?)", { "\"Cave\"" } },
        { "not equals null", DbQuery::notEquals("situation", nullptr), "\"situation\" IS NOT NULL", {} },
        { "empty link", DbQuery::isNull("owner"), "\"owner\" IS NULL", {} },
        { "set link", DbQuery::isNotNull("owner"), "\"owner\" IS NOT NULL", {} },
        // A link compares with the linked object's key.
        { "link by key", DbQuery::equals("owner", "p1"), "\"owner\" = ?", { "\"p1\"" } },
        { "empty conjunction", DbQuery::allOf({}), "1", {} },
        { "empty disjunction matches nothing", DbQuery::anyOf({}), "0", {} },
        { "nested, values in order",
            DbQuery::allOf({ DbQuery::equals("id", "n1"),
                DbQuery::anyOf({ DbQuery::equals("title", "a"), DbQuery::notEquals("situation", "b") }) }),
            "(\"id\" = ? AND (\"title\" = ? OR (\"situation\" IS NULL OR \"situation\" <> ?)))",
            { "\"n1\"", "\"a\"", "\"b\"" } },
    };
    const dbsql::SchemaMap schemas = noteSchemas();
    for (const Case& c : cases) {
        std::vector<DbValue> binds;
        // Values are bound by position, so their order must follow the question marks from left to
        // right. In the nested case the marks stand for id, title and situation, and the list has
        // to read n1, a, b.
        EXPECT_EQ(dbsql::whereClause(*NoteSchema::schema(), schemas, c.query, binds), c.sql) << c.name;
        EXPECT_EQ(bindTexts(binds), c.binds) << c.name;
    }
}

TEST(DbSql, RefusesPropertiesWithoutColumnAndValuesOfAnotherType)
{
    const dbsql::SchemaMap schemas = noteSchemas();
    // The disjunction starts with a valid branch on purpose: the check has to reach the later
    // branch that names an undeclared property, and one bad branch refuses the whole query.
    const std::vector<std::pair<const char*, DbQuery>> refused = {
        { "undeclared", DbQuery::equals("colour", "red") },
        { "list", DbQuery::isNull("tags") },
        { "embedded object", DbQuery::isNull("meta") },
        { "inside a disjunction",
            DbQuery::anyOf({ DbQuery::equals("title", "a"), DbQuery::isNull("nope") }) },
        { "number for text", DbQuery::equals("title", 5) },
        { "number for a link's text key", DbQuery::equals("owner", 5) },
    };
    for (const auto& [name, query] : refused) {
        std::vector<DbValue> binds;
        EXPECT_THROW(dbsql::whereClause(*NoteSchema::schema(), schemas, query, binds), DbSchemaException)
            << name;
    }
}

TEST(DbSql, OrdersByTheSortPropertyWithStoredOrderBreakingTies)
{
    const dbsql::SchemaMap schemas = noteSchemas();
    const DbObjectSchema& note = *NoteSchema::schema();
    EXPECT_EQ(dbsql::orderClause(note, schemas, DbQuery::all()), " ORDER BY \"_row\"");
    EXPECT_EQ(dbsql::orderClause(note, schemas, DbQuery::all().sortedBy("title")),
        " ORDER BY \"title\" ASC, \"_row\"");
    // The filter on the owner must not show up here; only the sort takes part in the order clause,
    // and the tie-breaker stays ascending even when the sort runs down.
    EXPECT_EQ(dbsql::orderClause(note, schemas, DbQuery::isNull("owner").sortedBy("situation", false)),
        " ORDER BY \"situation\" DESC, \"_row\"");
    EXPECT_THROW(dbsql::orderClause(note, schemas, DbQuery::all().sortedBy("tags")), DbSchemaException);

    // A read selects the document and then each link's column.
    EXPECT_EQ(dbsql::selectColumns(note, schemas), "\"doc\", \"owner\"");
    // A person declares no links, so only the document is left to select.
    EXPECT_EQ(dbsql::selectColumns(*PersonSchema::schema(), schemas), "\"doc\"");
}

} // namespace
} // namespace sonorell::tests
