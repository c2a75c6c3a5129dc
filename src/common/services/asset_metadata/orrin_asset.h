#pragma once

#include "common/services/backend_client/orrin_asset_received.h"

#include <QList>

#include <memory>
#include <vector>

namespace sonorell {

class OrrinAssetVariant;

// A catalogue asset with its variants. The catalogue owns every record; the links between
// records do not own, so they answer only while their catalogue lives.
class OrrinAsset : public OrrinAssetReceived {
public:
    explicit OrrinAsset(OrrinAssetReceived received);

    // The variants of assetVariantIds, in that order.
    QList<std::shared_ptr<const OrrinAssetVariant>> assetVariants() const;
    void addAssetVariant(const std::shared_ptr<const OrrinAssetVariant>& variant);

private:
    std::vector<std::weak_ptr<const OrrinAssetVariant>> m_assetVariants;
};

} // namespace sonorell
