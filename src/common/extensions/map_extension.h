#pragma once

#include <QList>
#include <QPair>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

namespace sonorell::SortByKeyExtension {

// A new insertion-ordered map (a list of entries) with the keys in ascending natural order.
// Takes any container of key-value pairs (a QMap, std::map or an ordered list of entries).
template <typename Map>
auto sortedByKeyAsc(const Map& map)
{
    using Key = std::decay_t<decltype(std::begin(map).key())>;
    using Value = std::decay_t<decltype(std::begin(map).value())>;
    QList<QPair<Key, Value>> entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        entries.append({it.key(), it.value()});
    }
    // A QMap is in key order already, a QHash is not.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

template <typename Key, typename Value>
QList<QPair<Key, Value>> sortedByKeyAsc(const QList<QPair<Key, Value>>& entries)
{
    QList<QPair<Key, Value>> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
}

} // namespace sonorell::SortByKeyExtension
