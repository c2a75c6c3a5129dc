#pragma once

#include "common/data_providers/locsit_music_map/i_locsit_music_map_asset_data_provider.h"

#include <functional>
#include <memory>
#include <vector>

namespace sonorell {

class IAliasDataProvider;

// Looks in the assets stored in this process first, the latest first, then in the map variants
// of the stored aliases. The list only grows and lives as long as the provider.
class LocSitMusicMapAssetDataProvider : public ILocSitMusicMapAssetDataProvider {
public:
    static constexpr const char* kTypeName = "LocSitMusicMapAssetDataProvider";

    LocSitMusicMapAssetDataProvider(
        std::vector<LocSitMusicMapAsset> assets, std::shared_ptr<IAliasDataProvider> aliasDataProvider);

    QCoro::Task<void> storeLocSitMusicMapAsset(LocSitMusicMapAsset asset) override;
    QCoro::Task<std::optional<LocSitMusicMapAsset>> getByOrrinAssetVariantId(
        qint64 orrinAssetVariantId) override;
    QCoro::Task<std::optional<LocSitMusicMapAsset>> getByProductionCode(QString productionCode) override;

private:
    using Test = std::function<bool(const LocSitMusicMapAsset&)>;

    QCoro::Task<std::optional<LocSitMusicMapAsset>> find(Test test);
    QCoro::Task<std::optional<LocSitMusicMapAsset>> findLinkedAlias(Test test);

    std::vector<LocSitMusicMapAsset> m_assets;
    std::shared_ptr<IAliasDataProvider> m_aliasDataProvider;
};

} // namespace sonorell
