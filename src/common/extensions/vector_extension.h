#pragma once

#include <functional>
#include <iterator>
#include <type_traits>
#include <vector>

namespace sonorell::VectorExtensions {

// A new vector of f applied to each element, in order.
template <typename Range, typename F> auto mapEach(const Range& items, F f)
{
    using Result = std::decay_t<std::invoke_result_t<F&, decltype(*std::begin(items))>>;
    std::vector<Result> result;
    result.reserve(static_cast<std::size_t>(std::distance(std::begin(items), std::end(items))));
    for (const auto& item : items) {
        result.push_back(std::invoke(f, item));
    }
    return result;
}

} // namespace sonorell::VectorExtensions
