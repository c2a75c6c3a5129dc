#pragma once

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace sonorell {

class MapHelper {
public:
    // Pairs each key with the value at the same position, in key order; a repeated key keeps its
    // first value. A value is read only for a key not seen before, and one that the value list
    // lacks raises RangeError.
    template <typename Keys, typename Values>
    static auto combineTwoList(const Keys& keys, const Values& values)
    {
        using Key = std::decay_t<decltype(*std::begin(keys))>;
        using Value = std::decay_t<decltype(*std::begin(values))>;
        QList<QPair<Key, Value>> map;
        const auto valueCount = static_cast<std::size_t>(std::size(values));
        std::size_t index = 0;
        for (const auto& key : keys) {
            const bool present = std::any_of(
                map.cbegin(), map.cend(), [&](const QPair<Key, Value>& entry) { return entry.first == key; });
            if (!present) {
                if (index >= valueCount) {
                    throw RangeError(QStringLiteral("Index out of range: index should be less than %1: %2")
                                         .arg(valueCount)
                                         .arg(index));
                }
                map.append({ key, *std::next(std::begin(values), static_cast<std::ptrdiff_t>(index)) });
            }
            ++index;
        }
        return map;
    }
};

} // namespace sonorell
