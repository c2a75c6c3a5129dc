#pragma once

#include "common/data_providers/asset_variant/db_asset_variant_data_provider.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QList>

namespace sonorell {

// The operations of IPagedAssetVariantDataProvider over the kind's records; a kind names the list
// that holds its pages.
template <typename Interface, typename Model, typename Schema, typename Mapper>
class DbPagedAssetVariantDataProvider : public DbAssetVariantDataProvider<Interface, Model, Schema, Mapper> {
public:
    QCoro::Task<std::vector<Model>> listAll() override { co_return this->allAssets(); }
    QCoro::Task<QList<KesaPageLocation>> getPageLocations(QString id) override
    {
        co_return pageLocationsOf(this->requireRecord(id));
    }

protected:
    using DbAssetVariantDataProvider<Interface, Model, Schema, Mapper>::DbAssetVariantDataProvider;

    // One page location per page of the record, in list order (AssetPageLocation::ofPages).
    virtual QList<KesaPageLocation> pageLocationsOf(const Schema& record) const = 0;
};

} // namespace sonorell
