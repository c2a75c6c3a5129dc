/*
 * Builds queries as trees of plain values: each factory fills only the fields its operator reads,
 * and combinators take their terms whole. Nothing is checked against a declaration here;
 * whereClause and orderClause do that when they turn the tree into SQL.
 */
#include "common/persistence/db_query.h"

namespace sonorell {

DbQuery::DbQuery(Op op, QString property, DbValue value, std::vector<DbQuery> terms)
    : m_op(op), m_property(std::move(property)), m_value(std::move(value)), m_terms(std::move(terms))
{
}

DbQuery DbQuery::all() { return DbQuery(Op::all); }

DbQuery DbQuery::equals(const QString& property, DbValue value)
{
    return DbQuery(Op::equals, property, std::move(value));
}

DbQuery DbQuery::notEquals(const QString& property, DbValue value)
{
    return DbQuery(Op::notEquals, property, std::move(value));
}

DbQuery DbQuery::isNull(const QString& property) { return DbQuery(Op::isNull, property); }

DbQuery DbQuery::isNotNull(const QString& property) { return DbQuery(Op::isNotNull, property); }

DbQuery DbQuery::allOf(std::vector<DbQuery> terms) { return DbQuery(Op::allOf, {}, {}, std::move(terms)); }

DbQuery DbQuery::anyOf(std::vector<DbQuery> terms) { return DbQuery(Op::anyOf, {}, {}, std::move(terms)); }

// Changes a copy, so the query it is called on keeps its order; a second call replaces the sort
// property.
DbQuery DbQuery::sortedBy(const QString& property, bool ascending) const
{
    DbQuery sorted = *this;
    sorted.m_sortProperty = property;
    sorted.m_sortAscending = ascending;
    return sorted;
}

} // namespace sonorell
