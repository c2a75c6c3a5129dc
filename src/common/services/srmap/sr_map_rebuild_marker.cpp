/*
 * Picks the first public music map among the aliases and stores a changed copy of it. The two
 * entry points differ in where the aliases come from and how the copy is saved; the choice itself
 * is shared. When no map has a back-end variant id, nothing is stored or logged.
 */
#include "common/services/srmap/sr_map_rebuild_marker.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/srmap/loc_sit_map_alias.h"
#include "utils/logger/logger.h"

namespace sonorell {

QCoro::Task<void> SRMapRebuildMarker::markPublicSRMapsDirty(IAliasDataProvider& aliasDataProvider)
{
    const std::vector<Alias> maps = co_await aliasDataProvider.getAllLinkedAliases(AssetVariantType::srmap);
    const std::optional<Alias> marked = markFirstPublicDirty(maps);
    if (!marked) {
        co_return;
    }
    co_await aliasDataProvider.update(marked->aliasModel().aliasProductionCode(), *marked);
    Logger().info(LogModule::installer,
        QStringLiteral("Marked public srmap dirty to force a table rebuild on the next content sync"));
}

QCoro::Task<void> SRMapRebuildMarker::markPublicSRMapsDirtyViaRepository(IAliasRepository& aliasRepository)
{
    const std::vector<Alias> all = co_await aliasRepository.getAllAliases();
    std::vector<Alias> maps;
    for (const Alias& alias : all) {
        // The repository gives aliases of every kind, and the shared step accepts only maps. The
        // cast also drops an alias without a variant, since a null pointer casts to null.
        if (dynamic_cast<const LocSitMusicMapAsset*>(alias.assetVariant().get())) {
            maps.push_back(alias);
        }
    }
    const std::optional<Alias> marked = markFirstPublicDirty(maps);
    if (!marked) {
        co_return;
    }
    co_await aliasRepository.saveAlias(*marked);
    Logger().info(LogModule::installer,
        QStringLiteral("Marked public srmap dirty to force a table rebuild on the next content sync"));
}

std::optional<Alias> SRMapRebuildMarker::markFirstPublicDirty(const std::vector<Alias>& mapAliases)
{
    for (const Alias& alias : mapAliases) {
        // The variant may be absent, so it is tested before its id. An alias with an id must hold
        // a map, because fromAlias raises ArgumentError for any other kind.
        if (alias.assetVariant() && alias.assetVariant()->orrinAssetVariantId()) {
            const LocSitMapAlias map = LocSitMapAlias::fromAlias(alias);
            return alias.copyWith(
                std::make_shared<const LocSitMusicMapAsset>(map.assetVariant()->copyWith()));
        }
    }
    return std::nullopt;
}

} // namespace sonorell
