/*
 * Nests the root providers, repositories innermost in the call, then configs, then blocs, and
 * keeps the scope of the last.
 */
#include "core/app/root_providers.h"

#include "core/app/root_multi_bloc_provider.h"
#include "core/app/root_multi_config_provider.h"
#include "core/app/root_multi_repository_provider.h"

namespace sonorell {

RootProviders::RootProviders(std::shared_ptr<const AppScope> above)
    : m_blocs(std::make_unique<RootMultiBlocProvider>(
        RootMultiConfigProvider::build(RootMultiRepositoryProvider::build(std::move(above)))))
    , m_scope(m_blocs->scope())
{
}

RootProviders::~RootProviders()
{
    dispose();
}

void RootProviders::dispose()
{
    // A repeated call finds m_blocs null and returns, so the destructor may follow an explicit
    // dispose().
    if (!m_blocs) {
        return;
    }
    m_blocs->dispose();
    m_scope.reset();
    m_blocs.reset();
}

} // namespace sonorell
