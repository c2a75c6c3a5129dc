#pragma once

#include "utils/instance_cache/app_scope.h"

#include <functional>
#include <memory>
#include <vector>

namespace sonorell {

// The application-wide state holders, nested in a fixed order below the repositories. Holders are
// made at their first lookup, except the ones the start needs, which the constructor makes in list
// order. `dispose` closes every holder made, once, innermost first.
class RootMultiBlocProvider {
public:
    // `above` is this provider's own position: the repositories and the configuration above it.
    explicit RootMultiBlocProvider(std::shared_ptr<const AppScope> above);
    ~RootMultiBlocProvider();
    RootMultiBlocProvider(const RootMultiBlocProvider&) = delete;
    RootMultiBlocProvider& operator=(const RootMultiBlocProvider&) = delete;

    // The innermost row, from which every row and everything above is seen.
    const std::shared_ptr<const AppScope>& scope() const { return m_scope; }

    void dispose();

private:
    template <typename T, typename... Also>
    void row(std::function<std::shared_ptr<T>(const AppScope& above)> factory);
    void addRows();
    void makeEagerRows();

    // The provider's own position, which some factories read instead of the row above them.
    std::shared_ptr<const AppScope> m_above;
    std::shared_ptr<const AppScope> m_scope;
    // One per row that holds a state holder, outermost first.
    std::vector<std::function<void()>> m_closers;
    bool m_disposed = false;
};

} // namespace sonorell
