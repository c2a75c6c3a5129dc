#pragma once

#include "common/entities/sound.h"
#include "common/models/sound_config/sound_config.h"
#include "common/repositories/asset_metadata/i_asset_excetion_repository.h"
#include "common/repositories/asset_metadata/i_kesa_pages_repository.h"
#include "common/repositories/reactive.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace sonorell {

using SoundList = QList<std::shared_ptr<Sound>>;

// The sound entries of the selected preset and their projects in the "Sounds" stack. Publishes its
// live entry list on each build.
class ISoundAssetMetadataRepository : public Reactive<SoundList>,
                                      public IKesaPagesRepository,
                                      public IAssetExcetionRepository {
public:
    // Replaces the entries with those of the slots, in slot order, publishes and gives them.
    virtual QCoro::Task<SoundList> loadSounds(std::vector<SoundConfig> configs) = 0;
    // The engine pages of the assets, in the order the lookups completed.
    virtual QCoro::Task<QList<KesaPageLocation>> getPageLocations(QStringList assetIds) = 0;
    virtual QCoro::Task<bool> reloadPages(QList<KesaPageLocation> locations) = 0;
    virtual const SoundList& sounds() const = 0;
    // The first entry on the button, or null.
    virtual std::shared_ptr<Sound> soundAtButtonLocation(int buttonIndex) const = 0;
};

} // namespace sonorell
