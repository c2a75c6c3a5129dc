#pragma once

#include "common/models/asset_variant/asset_variant.h"
#include "common/services/asset_integrity/health_check/sr_health_check_input.h"
#include "common/services/content_install_service/install_data.h"

#include <memory>

namespace sonorell {

// A run for one content package while it is installed.
class SRAssetInstallHealthCheckInput : public SRHealthCheckInput {
public:
    SRAssetInstallHealthCheckInput(SRIHealthCheckType checkType, InstallData installData,
        std::shared_ptr<const AssetVariant> assetVariant)
        : SRHealthCheckInput(checkType)
        , m_installData(std::move(installData))
        , m_assetVariant(std::move(assetVariant))
    {
    }

    // The input of a check that needs an install input; for any other input the contract is
    // reported and an SRException thrown, which fails the check.
    static const SRAssetInstallHealthCheckInput& required(
        const SRHealthCheckInput& input, const QString& checkName);

    const InstallData& installData() const { return m_installData; }
    // The alias model the back end sent with the package; none for a private import.
    const std::optional<AliasModel>& aliasModel() const;
    const std::shared_ptr<const AssetVariant>& assetVariant() const { return m_assetVariant; }

    // "AVId:7, PC:code, hash: h", "null" for what the variant lacks.
    QString shortVariantText() const;
    QString getInfo() const override;
    // getInfo() and then the install data.
    QString toString() const override;

private:
    InstallData m_installData;
    std::shared_ptr<const AssetVariant> m_assetVariant;
};

} // namespace sonorell
