#pragma once

#include "common/entities/global.h"
#include "common/repositories/asset_metadata/i_asset_excetion_repository.h"
#include "common/repositories/asset_metadata/i_kesa_pages_repository.h"
#include "common/repositories/reactive.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace sonorell {

using GlobalList = QList<std::shared_ptr<Global>>;

// The global ambiences of the selected preset's universe and their pages in the "Globals"
// stack. Publishes its live entry list on each build.
class IGlobalAssetMetadataRepository : public Reactive<GlobalList>,
                                       public IKesaPagesRepository,
                                       public IAssetExcetionRepository {
public:
    // The installed global ambiences of the universe, in stored order. Never fails: an error is
    // reported and gives an empty list.
    virtual QCoro::Task<GlobalList> loadGlobals(QString universeTag) = 0;
    // One page per asset, in the order the lookups completed.
    virtual QCoro::Task<QList<KesaPageLocation>> getPageLocations(QStringList assetIds) = 0;
    virtual QCoro::Task<bool> reloadPages(QList<KesaPageLocation> locations) = 0;
    virtual const GlobalList& globals() const = 0;
};

} // namespace sonorell
