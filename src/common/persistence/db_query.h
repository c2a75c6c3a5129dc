#pragma once

#include "common/persistence/db_value.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace sonorell {

// A predicate over the columns of one type: its primary key, its indexed properties and its
// links. Property names are checked against the type's declaration before any SQL is built, and
// every compared value is bound; nothing of a query's text comes from outside.
class DbQuery {
public:
    enum class Op { all, equals, notEquals, isNull, isNotNull, allOf, anyOf };

    // Every object of the type.
    static DbQuery all();
    static DbQuery equals(const QString& property, DbValue value);
    static DbQuery notEquals(const QString& property, DbValue value);
    // For a link: whether it is empty or set.
    static DbQuery isNull(const QString& property);
    static DbQuery isNotNull(const QString& property);
    // Conjunction and disjunction, in the given order; an empty anyOf matches nothing.
    static DbQuery allOf(std::vector<DbQuery> terms);
    static DbQuery anyOf(std::vector<DbQuery> terms);

    // Result order; without it the stored order.
    DbQuery sortedBy(const QString& property, bool ascending = true) const;

    Op op() const { return m_op; }
    const QString& property() const { return m_property; }
    const DbValue& value() const { return m_value; }
    const std::vector<DbQuery>& terms() const { return m_terms; }
    const std::optional<QString>& sortProperty() const { return m_sortProperty; }
    bool sortAscending() const { return m_sortAscending; }

private:
    DbQuery(Op op, QString property = {}, DbValue value = {}, std::vector<DbQuery> terms = {});

    Op m_op;
    QString m_property;
    DbValue m_value;
    std::vector<DbQuery> m_terms;
    std::optional<QString> m_sortProperty;
    bool m_sortAscending = true;
};

} // namespace sonorell
