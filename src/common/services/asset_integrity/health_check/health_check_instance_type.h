#pragma once

#include "common/utils/enum_support.h"

#include <QString>

namespace sonorell {

// One value per registered check, in the order the checks run; a value's text is its name.
SR_ENUM(HealthCheckInstanceType, dbIntegrityCheckAliasIntegrity, dbIntegrityCheckAssetVariantIntegrity,
    dbIntegrityCheckUnlinkedAlias, dbIntegrityCheckMeta, dbIntegrityCheckAliasAssetLinking,
    dbIntegrityCheckLocsits, dbIntegrityCheckUniqueness, assetIntegrityCheckAlias,
    assetIntegrityCheckAssetVariant, assetIntegrityCheckMeta, preInstallCheckUuidDifferent)
SR_DECLARE_SR_ENUM(HealthCheckInstanceType)
inline QString asString(HealthCheckInstanceType type)
{
    return enumValueName(type);
}

} // namespace sonorell
