#pragma once

#include "common/services/asset_metadata/orrin_alias.h"
#include "common/services/asset_metadata/orrin_asset.h"
#include "common/services/asset_metadata/orrin_asset_variant.h"

#include <QtGlobal>

#include <map>
#include <memory>

namespace sonorell {

using OrrinAssetMap = std::map<qint64, std::shared_ptr<OrrinAsset>>;
using OrrinAssetVariantMap = std::map<qint64, std::shared_ptr<OrrinAssetVariant>>;
using OrrinAliasMap = std::map<qint64, std::shared_ptr<OrrinAlias>>;

// The records of one catalogue update by back-end id, in ascending id order. It owns them all;
// whoever holds it keeps every link between them valid.
struct OrrinCatalogue {
    OrrinAssetMap assets;
    OrrinAssetVariantMap variants;
    OrrinAliasMap aliases;
};

} // namespace sonorell
