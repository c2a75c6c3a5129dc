/*
 * Gives checks typed access to the install input and builds its log texts. A check receives the
 * base input and calls required() to get the derived one; the texts nest, toString() starting with
 * getInfo(), which in turn contains shortVariantText().
 */
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"

#include "common/exception_handling/base_exception.h"
#include "utils/contracts.h"

namespace sonorell {

const SRAssetInstallHealthCheckInput& SRAssetInstallHealthCheckInput::required(
    const SRHealthCheckInput& input, const QString& checkName)
{
    const auto* install = dynamic_cast<const SRAssetInstallHealthCheckInput*>(&input);
    if (install == nullptr) {
        const QString message
            = checkName + QStringLiteral(" needs an SRAssetInstallHealthCheckInput, got: ") + input.getInfo();
        // The throw follows the contract report so that a null pointer is never dereferenced
        // below, even if the report returns.
        Contracts::require(false, message);
        throw SRException(message);
    }
    return *install;
}

const std::optional<AliasModel>& SRAssetInstallHealthCheckInput::aliasModel() const
{
    // Static because the function returns a reference: the empty case needs an object that
    // outlives the call.
    static const std::optional<AliasModel> kNone;
    return m_installData.candidate ? m_installData.candidate->aliasModel : kNone;
}

// Needs a variant, as the pointer is dereferenced. A variant with id 7 but neither code nor hash
// gives "AVId:7, PC:null, hash: null".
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
