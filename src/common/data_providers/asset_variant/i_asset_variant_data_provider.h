#pragma once

#include <QString>

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// What the data providers of the installed asset kinds share; Model is the kind's model.
template <typename Model> class IAssetVariantDataProvider {
public:
    virtual ~IAssetVariantDataProvider() = default;

    // Stores the asset under its own id (the id argument is that id): a stored record with the id
    // is replaced as a whole. An asset without asset name raises AssetNameEmptyException.
    virtual QCoro::Task<void> create(QString id, Model asset) = 0;
    // Nothing happens when no record has the id.
    virtual QCoro::Task<void> deleteAsset(QString id) = 0;
    // The first in stored order; a private variant has no back-end id and never matches.
    virtual QCoro::Task<std::optional<Model>> getByOrrinAssetVariantId(qint64 orrinAssetVariantId) = 0;
    // A private variant wins over public ones of the same code; among those, the first stored.
    virtual QCoro::Task<std::optional<Model>> getByOrrinAssetVariantProductionCode(QString productionCode)
        = 0;
};

} // namespace sonorell
