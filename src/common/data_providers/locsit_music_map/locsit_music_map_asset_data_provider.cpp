#include "common/data_providers/locsit_music_map/locsit_music_map_asset_data_provider.h"

#include "common/data_providers/alias/i_alias_data_provider.h"

namespace sonorell {

LocSitMusicMapAssetDataProvider::LocSitMusicMapAssetDataProvider(
    std::vector<LocSitMusicMapAsset> assets, std::shared_ptr<IAliasDataProvider> aliasDataProvider)
    : m_assets(std::move(assets))
    , m_aliasDataProvider(std::move(aliasDataProvider))
{
}

QCoro::Task<void> LocSitMusicMapAssetDataProvider::storeLocSitMusicMapAsset(LocSitMusicMapAsset asset)
{
    m_assets.push_back(std::move(asset));
    co_return;
}

QCoro::Task<std::optional<LocSitMusicMapAsset>> LocSitMusicMapAssetDataProvider::getByOrrinAssetVariantId(
    qint64 orrinAssetVariantId)
{
    // Built outside the co_await: GCC 12 destroys captures of a lambda made inside it twice.
    Test test = [orrinAssetVariantId](const LocSitMusicMapAsset& asset) {
        return asset.orrinAssetVariantId() == orrinAssetVariantId;
    };
    co_return co_await find(std::move(test));
}

QCoro::Task<std::optional<LocSitMusicMapAsset>> LocSitMusicMapAssetDataProvider::getByProductionCode(
    QString productionCode)
{
    if (productionCode.isEmpty()) {
        co_return std::nullopt;
    }
    Test test = [productionCode](
                    const LocSitMusicMapAsset& asset) { return asset.productionCode() == productionCode; };
    co_return co_await find(std::move(test));
}

QCoro::Task<std::optional<LocSitMusicMapAsset>> LocSitMusicMapAssetDataProvider::find(Test test)
{
    // The latest first: a variant installed again in this process is what its last install left
    // (its rows pending or written), not what an earlier run stored.
    for (auto asset = m_assets.crbegin(); asset != m_assets.crend(); ++asset) {
        if (test(*asset)) {
            co_return *asset;
        }
    }
    co_return co_await findLinkedAlias(std::move(test));
}

QCoro::Task<std::optional<LocSitMusicMapAsset>> LocSitMusicMapAssetDataProvider::findLinkedAlias(Test test)
{
    const std::vector<Alias> aliases
        = co_await m_aliasDataProvider->getAllLinkedAliases(AssetVariantType::srmap);
    for (const Alias& alias : aliases) {
        const auto asset = std::dynamic_pointer_cast<const LocSitMusicMapAsset>(alias.assetVariant());
        if (asset && test(*asset)) {
            co_return *asset;
        }
    }
    co_return std::nullopt;
}

} // namespace sonorell
