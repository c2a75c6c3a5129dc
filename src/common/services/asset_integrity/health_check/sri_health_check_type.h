#pragma once

#include "common/utils/enum_support.h"

#include <QString>

namespace sonorell {

// The kinds of health check; a value's text is its name, messages print "SRIHealthCheckType.x".
SR_ENUM(SRIHealthCheckType, unknown, databaseIntegrityCheck, assetIntegrityCheck, assetPreInstallationCheck)
SR_DECLARE_SR_ENUM(SRIHealthCheckType)
inline QString asString(SRIHealthCheckType type)
{
    return enumValueName(type);
}

} // namespace sonorell
