#pragma once

#include "utils/instance_cache/app_scope.h"

#include <functional>
#include <memory>
#include <tuple>

namespace sonorell {

// Providers nested in list order: each row is a child scope of the row before, so a row's factory
// sees every earlier row and what lies above the first, and nothing of a later row.
class ScopeRows {
public:
    explicit ScopeRows(std::shared_ptr<const AppScope> above)
        : m_last(std::move(above))
    {
    }

    // A lazy row offering T, and its object under each of `Also` as well.
    template <typename T, typename... Also>
    std::shared_ptr<AppScope> lazy(std::function<std::shared_ptr<T>(const AppScope& above)> factory)
    {
        auto row = std::make_shared<AppScope>(m_last);
        row->provideLazy<T>(std::move(factory));
        (row->template alsoAs<Also, T>(), ...);
        m_last = row;
        return row;
    }

    // The innermost row, from which every row is seen.
    const std::shared_ptr<const AppScope>& innermost() const { return m_last; }

private:
    std::shared_ptr<const AppScope> m_last;
};

// Looks the types up one after another, in the order given: which lazy objects a factory makes,
// and when, follows the order of its lookups (a braced list is evaluated left to right, function
// arguments are not).
template <typename... Ts> std::tuple<std::shared_ptr<Ts>...> lookUpInOrder(const AppScope& scope)
{
    return std::tuple<std::shared_ptr<Ts>...> { scope.get<Ts>()... };
}

} // namespace sonorell
