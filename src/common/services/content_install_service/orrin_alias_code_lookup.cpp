/*
 * Translates an alias id through the registered catalogue, fetching the catalogue's data first
 * when it has no query index. The first lookup that needs the fetch starts it detached, and later
 * ones wait on the same completion. Failures are logged and end as an empty result.
 */
#include "common/services/content_install_service/orrin_alias_code_lookup.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/utils/task_utils.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

namespace {

// Marks the refresh done either way: a failure leaves the lookups without catalogue.
QCoro::Task<void> refreshCatalogue(std::shared_ptr<IOrrinAssetMetadataService> catalogue, Completion done)
{
    try {
        co_await catalogue->updateData();
    } catch (...) {
        Logger().warning(LogModule::installer,
            QStringLiteral("Could not fetch ORRIN alias data for preset upgrade: ")
                + errorText(std::current_exception()));
    }
    // Must be reached after a failure too, or the waiting lookups would never resume.
    done.finish();
}

} // namespace

QCoro::Task<std::optional<QString>> OrrinAliasCodeLookup::aliasProductionCode(std::int64_t aliasId)
{
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<IOrrinAssetMetadataService>()) {
        co_return std::nullopt;
    }
    const std::shared_ptr<IOrrinAssetMetadataService> catalogue = locator.get<IOrrinAssetMetadataService>();
    if (!catalogue->hasQuery()) {
        if (!m_refresh) {
            // Set before the refresh starts, so a lookup arriving during the wait finds it and
            // starts no second one.
            m_refresh.emplace();
            startDetached(refreshCatalogue(catalogue, *m_refresh));
        }
        const Completion refresh = *m_refresh;
        co_await refresh.wait();
        // The wait ends after a failed refresh as well, so the index is tested again before
        // query() is used.
        if (!catalogue->hasQuery()) {
            co_return std::nullopt;
        }
    }
    const OrrinAliasMap& aliases = catalogue->query()->aliasesById();
    const auto alias = aliases.find(aliasId);
    if (alias == aliases.end()) {
        co_return std::nullopt;
    }
    co_return alias->second->aliasProductionCode();
}

} // namespace sonorell
