#pragma once

#include "common/entities/local.h"
#include "common/models/local_config/local_config.h"
#include "common/repositories/asset_metadata/i_asset_excetion_repository.h"
#include "common/repositories/asset_metadata/i_kesa_pages_repository.h"
#include "common/repositories/reactive.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace sonorell {

using LocalList = QList<std::shared_ptr<Local>>;

// The location entries of the selected preset and their projects in the "locals" stack. Publishes its
// live entry list on each build.
class ILocationAssetMetadataRepository : public Reactive<LocalList>,
                                         public IKesaPagesRepository,
                                         public IAssetExcetionRepository {
public:
    // Replaces the entries with those of the slots, in slot order, publishes and gives them.
    virtual QCoro::Task<LocalList> loadLocals(std::vector<LocalConfig> configs) = 0;
    // The engine pages of the assets, in the order the lookups completed.
    virtual QCoro::Task<QList<KesaPageLocation>> getPageLocations(QStringList assetIds) = 0;
    virtual QCoro::Task<bool> reloadPages(QList<KesaPageLocation> locations) = 0;
    virtual const LocalList& locals() const = 0;
    // The first entry on the button, or null.
    virtual std::shared_ptr<Local> localAtButtonLocation(int buttonIndex) const = 0;
};

} // namespace sonorell
