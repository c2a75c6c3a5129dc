/*
 * Supplies database checks with aliases and stored variants, filtering or converting them before
 * they are handed out. The list of linked aliases is kept in one function-local static that all
 * helper objects share, so a run has to begin with clearCache() or it works on what an earlier
 * caller read. Lookups by id and of unlinked aliases go past that static to the repository.
 * Variants come typed from the alias factory's providers and leave as shared pointers to their
 * common base.
 */
#include "common/services/asset_integrity/health_check/health_check_helper.h"

#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/alias/alias_factory.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/asset_integrity/health_check/sri_health_check_data_provider.h"

#include <optional>

namespace sonorell {

namespace {

// The optional tells "not read yet" from "read and found empty": when no active alias is linked,
// the empty vector counts as cached and the repository is not asked again.
std::optional<std::vector<Alias>>& cachedAliases()
{
    static std::optional<std::vector<Alias>> cache;
    return cache;
}

// Keeps the order of the remaining aliases. The vector is taken by value so that a caller can move
// its query result in without a copy.
std::vector<Alias> activeOnly(std::vector<Alias> aliases)
{
    std::erase_if(aliases, [](const Alias& alias) { return alias.aliasModel().isInactive(); });
    return aliases;
}

// Moves each asset into an object of its own concrete type, so nothing is sliced off although the
// list is typed by the base. Order and count stay those of the input; an empty input gives an
// empty list.
template <typename Asset> std::vector<std::shared_ptr<const AssetVariant>> shared(std::vector<Asset> assets)
{
    std::vector<std::shared_ptr<const AssetVariant>> variants;
    variants.reserve(assets.size());
    for (Asset& asset : assets) {
        variants.push_back(std::make_shared<const Asset>(std::move(asset)));
    }
    return variants;
}

} // namespace

QCoro::Task<std::vector<Alias>> HealthCheckHelper::getAllAliases()
{
    if (!cachedAliases()) {
        // The cache is assigned only after the read has finished, so a repository error leaves it
        // unset and the next call reads again.
        std::vector<Alias> linked = co_await m_dataProvider->aliasRepository()->getAllAliases();
        cachedAliases() = activeOnly(std::move(linked));
    }
    // A named copy: GCC 12 moves from a co_returned lvalue, which would empty the cache.
    std::vector<Alias> copy = *cachedAliases();
    co_return copy;
}

QCoro::Task<std::vector<Alias>> HealthCheckHelper::getAliasesByAssetVariantIds(
    QList<qint64> orrinAssetVariantIds)
{
    std::vector<Alias> found = co_await m_dataProvider->aliasRepository()->getAliasesByAssetVariantIds(
        std::move(orrinAssetVariantIds));
    co_return activeOnly(std::move(found));
}

std::vector<Alias> HealthCheckHelper::getUnlinkedAliases()
{
    return activeOnly(m_dataProvider->aliasRepository()->getUnlinkedAliases());
}

QCoro::Task<std::vector<std::shared_ptr<const AssetVariant>>> HealthCheckHelper::getAllAssetVariants(
    AssetVariantType type)
{
    const AliasFactory::Providers& providers = m_dataProvider->aliasFactory()->providers();
    switch (type) {
    case AssetVariantType::local: {
        std::vector<LocalAsset> assets = co_await providers.local->getAllLocalAssets();
        co_return shared(std::move(assets));
    }
    case AssetVariantType::sound: {
        std::vector<SoundAsset> assets = co_await providers.sound->getAllSoundAssets();
        co_return shared(std::move(assets));
    }
    case AssetVariantType::music: {
        std::vector<MusicAsset> assets = co_await providers.music->getAllMusicAssets();
        co_return shared(std::move(assets));
    }
    case AssetVariantType::global: {
        std::vector<GlobalAsset> assets = co_await providers.global->getAllGlobalAssets();
        co_return shared(std::move(assets));
    }
    case AssetVariantType::skin: {
        std::vector<SkinAsset> assets = co_await providers.skin->getAllSkinAssets();
        co_return shared(std::move(assets));
    }
    // Kinds without a case, such as preset or universe, end here. Since this is a coroutine, the
    // error reaches the caller when it awaits the task.
    default:
        throw ArgumentError(enumText(type) + QStringLiteral(" has no variant list"));
    }
}

AssetVariantType HealthCheckHelper::requireAssetType(const AliasModel& aliasModel)
{
    const AssetVariantType type = aliasModel.getAssetType(false);
    if (type == AssetVariantType::unknown) {
        throw SRException(QStringLiteral("Alias model without asset type: ") + aliasModel.toString());
    }
    return type;
}

bool HealthCheckHelper::isMetaKind(AssetVariantType type)
{
    return type == AssetVariantType::universe || type == AssetVariantType::srmap
        || type == AssetVariantType::srconfig || type == AssetVariantType::meta;
}

// Back to "not read yet", not to an empty list, so the next getAllAliases() queries the
// repository. Copies already handed out are not affected.
void HealthCheckHelper::clearCache()
{
    cachedAliases().reset();
}

} // namespace sonorell
