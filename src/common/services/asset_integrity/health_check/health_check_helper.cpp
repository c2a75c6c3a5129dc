#include "common/services/asset_integrity/health_check/health_check_helper.h"

#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/asset_integrity/health_check/sri_health_check_data_provider.h"

#include <optional>

namespace sonorell {

namespace {

std::optional<std::vector<Alias>>& cachedAliases()
{
    static std::optional<std::vector<Alias>> cache;
    return cache;
}

std::vector<Alias> activeOnly(std::vector<Alias> aliases)
{
    std::erase_if(aliases, [](const Alias& alias) { return alias.aliasModel().isInactive(); });
    return aliases;
}

} // namespace

QCoro::Task<std::vector<Alias>> HealthCheckHelper::getAllAliases()
{
    if (!cachedAliases()) {
        std::vector<Alias> linked = co_await m_dataProvider->aliasRepository()->getAllAliases();
        cachedAliases() = activeOnly(std::move(linked));
    }
    // A named copy: GCC 12 moves from a co_returned lvalue, which would empty the cache.
    std::vector<Alias> copy = *cachedAliases();
    co_return copy;
}

std::vector<Alias> HealthCheckHelper::getUnlinkedAliases()
{
    return activeOnly(m_dataProvider->aliasRepository()->getUnlinkedAliases());
}

void HealthCheckHelper::clearCache()
{
    cachedAliases().reset();
}

} // namespace sonorell
