#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"

namespace sonorell {

QString SRAssetInstallHealthCheckInput::shortVariantText() const
{
    const std::optional<qint64> id = m_assetVariant->orrinAssetVariantId();
    return QStringLiteral("AVId:") + (id ? QString::number(*id) : QStringLiteral("null"))
        + QStringLiteral(", PC:")
        + m_assetVariant->orrinAssetVariantProductionCode().value_or(QStringLiteral("null"))
        + QStringLiteral(", hash: ")
        + m_assetVariant->orrinAssetVariantHash().value_or(QStringLiteral("null"));
}

QString SRAssetInstallHealthCheckInput::getInfo() const
{
    return QStringLiteral("SRAssetInstallHealthCheckInput: \n checkType: ") + printedForm(checkType())
        + QStringLiteral(" \n AssetVariant: ") + shortVariantText();
}

QString SRAssetInstallHealthCheckInput::toString() const
{
    return getInfo() + QStringLiteral(" \n ") + m_installData.toString();
}

} // namespace sonorell
