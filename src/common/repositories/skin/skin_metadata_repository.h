#pragma once

#include "common/repositories/skin/i_skin_metadata_repository.h"

namespace sonorell {

class Alias;
class IAliasDataProvider;
class IAssetFileManager;
class ISkinAssetDataProvider;
class SkinAsset;

// Skin folders are named by asset ids that come from packages: an id that is not a plain asset
// id fails its skin like any other error of that skin.
class SkinMetadataRepository : public ISkinMetadataRepository {
public:
    static constexpr const char* kTypeName = "SkinMetadataRepository";

    SkinMetadataRepository(std::shared_ptr<IAliasDataProvider> aliasDataProvider,
        std::shared_ptr<ISkinAssetDataProvider> skinAssetDataProvider,
        std::shared_ptr<IAssetFileManager> assetFileManager);

    QCoro::Task<std::shared_ptr<const SkinList>> loadSkins() override;
    std::shared_ptr<const SkinList> skins() const override { return m_skins; }
    QString loadExternalFile(const QString& relativePath) const override;

private:
    // The skins of one asset, one per alias linked to it; none when its folder has no background.
    SkinList skinsOf(const SkinAsset& asset, const std::vector<Alias>& aliases) const;

    std::shared_ptr<IAliasDataProvider> m_aliasDataProvider;
    std::shared_ptr<ISkinAssetDataProvider> m_skinAssetDataProvider;
    std::shared_ptr<IAssetFileManager> m_assetFileManager;
    std::shared_ptr<SkinList> m_skins = std::make_shared<SkinList>();
};

} // namespace sonorell
