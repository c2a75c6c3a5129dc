#pragma once

#include "common/data_providers/asset_variant/i_asset_variant_data_provider.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QList>

namespace sonorell {

// The kinds whose variants have one engine page per element of a list: locations (one per
// situation) and sounds (one per density level).
template <typename Model> class IPagedAssetVariantDataProvider : public IAssetVariantDataProvider<Model> {
public:
    // Every variant in stored order, as the kind's list operation gives them.
    virtual QCoro::Task<std::vector<Model>> listAll() = 0;
    // The engine pages in list order, all on the variant's one path. No record with the id:
    // PlainException without text.
    virtual QCoro::Task<QList<KesaPageLocation>> getPageLocations(QString id) = 0;
};

} // namespace sonorell
