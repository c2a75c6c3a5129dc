#pragma once

#include "common/models/configuration/configuration_asset.h"

#include <QString>

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The stored configuration assets, keyed by the asset's own id; the id arguments of create and
// update are not the key.
class IConfigurationDataProvider {
public:
    static constexpr const char* kTypeName = "IConfigurationDataProvider";

    virtual ~IConfigurationDataProvider() = default;

    // A new record: fails with DbDuplicateKeyException when the id is stored, which stays as it was.
    virtual QCoro::Task<void> create(QString id, ConfigurationAsset asset) = 0;
    // Adds the record or replaces the stored one.
    virtual QCoro::Task<void> update(QString id, ConfigurationAsset asset) = 0;
    // Nothing happens when no record has the id.
    virtual QCoro::Task<void> deleteConfiguration(QString id) = 0;
    virtual QCoro::Task<std::optional<ConfigurationAsset>> read(QString id) = 0;
    // In stored order.
    virtual QCoro::Task<std::vector<ConfigurationAsset>> readAll() = 0;
    // The first in stored order with the back-end variant id.
    virtual QCoro::Task<std::optional<ConfigurationAsset>> getOrrinAssetVariantId(qint64 orrinAssetVariantId)
        = 0;
};

} // namespace sonorell
