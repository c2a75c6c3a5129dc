/*
 * Turns the location slots of a preset into entries and manages the engine content of the "locals"
 * stack through a ProjectLoader. loadLocals builds the entries from slots and aliases, records the
 * errors and publishes the list; getPageLocations supplies locations in the form the load and
 * reload calls take. Entries and engine content are separate states: building entries loads
 * nothing into the stack.
 */
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/repositories/asset_metadata/asset_metadata_entries.h"
#include "test_hooks/sr_test_manager.h"

namespace sonorell {

LocationAssetMetadataRepository::LocationAssetMetadataRepository(
    std::shared_ptr<ILocalAssetDataProvider> assetDataProvider,
    std::shared_ptr<IAliasDataProvider> aliasDataProvider, ITimeoutScheduler& scheduler)
    : m_locals(std::make_shared<LocalList>())
    , m_engine(QString::fromUtf8(kStackName))
    , m_assetDataProvider(std::move(assetDataProvider))
    , m_aliasDataProvider(std::move(aliasDataProvider))
    , m_scheduler(&scheduler)
{
    // Each construction registers a new connector under the same id.
    SRTestManager::instance().registerConnector(TestConnectorId::LocationAssetMetadataRepository,
        std::make_shared<LocationAssetMetadataRepositoryTestConnector>());
}

QCoro::Task<LocalList> LocationAssetMetadataRepository::loadLocals(std::vector<LocalConfig> configs)
{
    // A local copy lets the lambda capture the pointer alone and not this.
    ITimeoutScheduler* scheduler = m_scheduler;
    const auto make = [scheduler](const LocalConfig& config, const Alias& alias) {
        return Local::create(config, LocalAlias::fromAlias(alias), *scheduler);
    };
    // The old list stays readable until the whole build is done, and an exception here leaves
    // entries and errors as they were.
    AssetMetadataEntries::SlotEntries<Local> built = co_await AssetMetadataEntries::fromSlots<Local>(
        *m_aliasDataProvider, std::move(configs), { kTypeName, "loadLocals", false }, make);
    *m_locals = std::move(built.entries);
    // Errors of earlier builds are kept: two recorded before and one new make three, until
    // resetErrors. They are added before publishing, so a listener that reads assetErrors() finds
    // them.
    m_assetErrors.insert(m_assetErrors.end(), built.errors.begin(), built.errors.end());
    notifyListeners(m_locals);
    // A copy: this QCoro moves from what co_return names, which would empty the live list.
    LocalList entries = *m_locals;
    co_return entries;
}

QCoro::Task<QList<KesaPageLocation>> LocationAssetMetadataRepository::getPageLocations(QStringList assetIds)
{
    // Not a coroutine: every lookup starts here, before the first one is awaited.
    std::vector<QCoro::Task<QList<KesaPageLocation>>> lookups;
    for (const QString& id : assetIds) {
        // One asset may have several pages, so each lookup gives a list and collect joins them
        // into one.
        lookups.push_back(m_assetDataProvider->getPageLocations(id));
    }
    return AssetMetadataEntries::collect(std::move(lookups));
}

QCoro::Task<QList<std::shared_ptr<KesaPage>>> LocationAssetMetadataRepository::loadPages(
    QList<KesaPageLocation> locations)
{
    QList<std::shared_ptr<KesaPage>> pages = co_await m_engine.loadPages(std::move(locations));
    co_return pages;
}

QCoro::Task<bool> LocationAssetMetadataRepository::reloadPages(QList<KesaPageLocation> locations)
{
    const bool result = co_await m_engine.reloadPages(std::move(locations));
    co_return result;
}

QCoro::Task<bool> LocationAssetMetadataRepository::unloadPages()
{
    const bool result = co_await m_engine.unloadPages();
    co_return result;
}

std::shared_ptr<Local> LocationAssetMetadataRepository::localAtButtonLocation(int buttonIndex) const
{
    // Searches the live list, which is empty before the first loadLocals, so the answer is null
    // until then.
    return AssetMetadataEntries::atButton(*m_locals, buttonIndex);
}

} // namespace sonorell
