#pragma once

#include "common/utils/uuid_value.h"

#include <QString>

namespace sonorell {

// Private content is marked twice: its folder lies below "private", and its id ends in "-p".
namespace PrivateAssets {

// "private/<code>" for a private asset, else the code itself.
QString assetDirectory(const QString& productionCode, bool isPrivate);
// The id with "-p" appended, once.
UuidValue privateAssetUuid(const UuidValue& uuid);

} // namespace PrivateAssets

} // namespace sonorell
