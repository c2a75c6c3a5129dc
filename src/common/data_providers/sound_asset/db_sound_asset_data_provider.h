#pragma once

#include "common/data_providers/asset_variant/db_paged_asset_variant_data_provider.h"
#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/models/sound_asset/sound_asset_mapper.h"
#include "common/models/sound_asset/sound_asset_schema.h"

namespace sonorell {

// The installed one-shot sounds in the embedded database.
class DbSoundAssetDataProvider : public DbPagedAssetVariantDataProvider<ISoundAssetDataProvider, SoundAsset,
                                     SoundAssetSchema, SoundAssetMapper> {
public:
    static constexpr const char* kTypeName = "DbSoundAssetDataProvider";

    explicit DbSoundAssetDataProvider(std::shared_ptr<Db> db);
    // The process-wide instance, made on first use over the registered database.
    static std::shared_ptr<DbSoundAssetDataProvider> instance();

    QCoro::Task<std::vector<SoundAsset>> getAllSoundAssets() override;

protected:
    QList<KesaPageLocation> pageLocationsOf(const SoundAssetSchema& record) const override;
};

} // namespace sonorell
