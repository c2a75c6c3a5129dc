#pragma once

#include <QList>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>

namespace sonorell {

namespace Unique {

// Removes, in place, every element whose id was already seen earlier in the list; keeps the
// first of each id and returns the same list.
template <typename T, typename IdOf>
QList<T>& unique(QList<T>& list, IdOf idOf)
{
    using Id = std::decay_t<decltype(idOf(list.front()))>;
    QSet<Id> seen;
    list.removeIf([&](const T& element) {
        const Id id = idOf(element);
        if (seen.contains(id)) {
            return true;
        }
        seen.insert(id);
        return false;
    });
    return list;
}

} // namespace Unique

namespace ListExtensions {

template <typename List, typename Test>
auto firstWhereOrNull(const List& list, Test test) -> std::optional<std::decay_t<decltype(*std::begin(list))>>
{
    for (const auto& element : list) {
        if (test(element)) {
            return element;
        }
    }
    return std::nullopt;
}

// The element at index, or fallback for an index outside the list (a negative one included).
template <typename List, typename T>
T elementAtOr(const List& list, long long index, T fallback)
{
    if (index < 0 || static_cast<unsigned long long>(index) >= static_cast<unsigned long long>(std::size(list))) {
        return fallback;
    }
    return *std::next(std::begin(list), static_cast<std::ptrdiff_t>(index));
}

} // namespace ListExtensions

namespace ListHelper {

// Same length and equal elements at every index.
template <typename A, typename B>
bool areListValuesEqual(const A& a, const B& b)
{
    if (std::size(a) != std::size(b)) {
        return false;
    }
    return std::equal(std::begin(a), std::end(a), std::begin(b));
}

} // namespace ListHelper

} // namespace sonorell
