#pragma once

#include "common/models/i_mapper.h"
#include "common/persistence/db.h"

#include <optional>
#include <vector>

namespace sonorell::MappedRecords {

// Reads of one kind's records (B) as models (A), for the data providers that map every record
// they hand out.

// The record with the primary key; none without one.
template <typename A, typename B>
std::optional<A> find(Db& db, const IMapper<A, B>& mapper, const DbValue& key)
{
    const std::optional<B> record = db.find<B>(key);
    if (!record) {
        return std::nullopt;
    }
    return mapper.mapToA(*record);
}

// Every record, in stored order.
template <typename A, typename B> std::vector<A> all(Db& db, const IMapper<A, B>& mapper)
{
    std::vector<A> models;
    for (const B& record : db.all<B>()) {
        models.push_back(mapper.mapToA(record));
    }
    return models;
}

// The first record in stored order that `matches`, found by a scan over all records; only that
// one is mapped.
template <typename A, typename B, typename Matches>
std::optional<A> first(Db& db, const IMapper<A, B>& mapper, Matches matches)
{
    for (const B& record : db.all<B>()) {
        if (matches(record)) {
            return mapper.mapToA(record);
        }
    }
    return std::nullopt;
}

// The first record in stored order whose property has the value, found through the database's
// index of that property (read off the event loop when missing); only that one is mapped.
template <typename A, typename B>
QCoro::Task<std::optional<A>> firstBy(Db& db, const IMapper<A, B>& mapper, QString property, DbValue value)
{
    co_await db.prepareIndex(B::schema()->name(), property);
    const std::vector<B> records = db.findBy<B>(property, value);
    if (records.empty()) {
        co_return std::nullopt;
    }
    co_return mapper.mapToA(records.front());
}

} // namespace sonorell::MappedRecords
