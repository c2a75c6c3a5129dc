/*
 * Builds the global entries of one universe from the linked aliases and keeps their engine pages
 * through a PageLoader. loadGlobals fills and publishes the entry list, getPageLocations turns
 * asset ids into page locations, and loadPages or reloadPages take such locations. Entries and
 * pages are held apart: unloading pages leaves the entries, and rebuilding the entries touches no
 * page.
 */
#include "common/repositories/asset_metadata/global_asset_metadata_repository.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/exception_handling/exception_handler.h"
#include "common/repositories/asset_metadata/asset_metadata_entries.h"

namespace sonorell {

GlobalAssetMetadataRepository::GlobalAssetMetadataRepository(
    std::shared_ptr<IGlobalAssetDataProvider> globalAssetDataProvider,
    std::shared_ptr<IAliasDataProvider> aliasDataProvider)
    : m_globals(std::make_shared<GlobalList>())
    , m_engine(QString::fromUtf8(kStackName))
    , m_aliasDataProvider(std::move(aliasDataProvider))
    , m_globalAssetDataProvider(std::move(globalAssetDataProvider))
{
}

QCoro::Task<GlobalList> GlobalAssetMetadataRepository::loadGlobals(QString universeTag)
{
    // Cleared before the first await, so globals() is empty while the aliases are read and stays
    // empty if that read fails.
    m_globals->clear();
    try {
        const std::vector<Alias> aliases
            = co_await m_aliasDataProvider->getAllLinkedAliases(AssetVariantType::global);
        GlobalList found;
        for (const Alias& alias : aliases) {
            // An alias without universe tag belongs to no universe, not even the empty one.
            const std::optional<QString> tag = alias.universe().tag();
            // The cast gives null for a missing variant as well as for one that is not a
            // GlobalAsset.
            if (std::dynamic_pointer_cast<const GlobalAsset>(alias.assetVariant()) && tag == universeTag) {
                found.append(std::make_shared<Global>(GlobalAlias::fromAlias(alias)));
            }
        }
        m_globals->append(found);
        notifyListeners(m_globals);
        // A copy: this QCoro moves from what co_return names, which would empty the live list.
        GlobalList entries = *m_globals;
        co_return entries;
    } catch (...) {
        // The failure goes to the handler and not to the caller, who cannot tell it from a
        // universe without globals by the result.
        SRExceptionHandler::instance().reportError(
            std::current_exception(), QStringLiteral("Globals not loaded, continuing by ignoring the error"));
    }
    co_return GlobalList();
}

QCoro::Task<QList<KesaPageLocation>> GlobalAssetMetadataRepository::getPageLocations(QStringList assetIds)
{
    // Not a coroutine: every lookup starts here, before the first one is awaited.
    std::vector<QCoro::Task<KesaPageLocation>> lookups;
    for (const QString& id : assetIds) {
        lookups.push_back(m_globalAssetDataProvider->getPageLocation(id));
    }
    return AssetMetadataEntries::collect(std::move(lookups));
}

QCoro::Task<QList<std::shared_ptr<KesaPage>>> GlobalAssetMetadataRepository::loadPages(
    QList<KesaPageLocation> locations)
{
    // Gives all pages held for the stack, not just the requested ones: with two held and one
    // loaded now, the result has three.
    QList<std::shared_ptr<KesaPage>> pages = co_await m_engine.loadPages(std::move(locations));
    co_return pages;
}

QCoro::Task<bool> GlobalAssetMetadataRepository::reloadPages(QList<KesaPageLocation> locations)
{
    // Compares by page UUID: with A and B loaded and B and C given, it removes A, keeps B and
    // loads C.
    const bool result = co_await m_engine.reloadPages(std::move(locations));
    co_return result;
}

QCoro::Task<bool> GlobalAssetMetadataRepository::unloadPages()
{
    const bool result = co_await m_engine.unloadPages();
    co_return result;
}

} // namespace sonorell
