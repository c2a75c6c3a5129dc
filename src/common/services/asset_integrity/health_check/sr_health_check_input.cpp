/*
 * Builds the default input text, which SRAssetInstallHealthCheckInput replaces with its own.
 */
#include "common/services/asset_integrity/health_check/sr_health_check_input.h"

namespace sonorell {

QString SRHealthCheckInput::getInfo() const
{
    return QStringLiteral("checkType: ") + printedForm(m_checkType);
}

} // namespace sonorell
