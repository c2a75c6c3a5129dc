#pragma once

#include "common/json/json_fields.h"
#include "common/models/asset_variant/asset_variant.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"
#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "common/services/content_install_service/install_data.h"
#include "common/services/content_install_service/install_result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// What the download install workers share: the health-check types they run on a package and the
// way they ask the asset integrity service for its verdict.
class InstallWorkerMixin {
public:
    explicit InstallWorkerMixin(QList<SRIHealthCheckType> checkTypes)
        : m_checkTypes(std::move(checkTypes))
    {
    }

    // The types every download worker runs, in this order.
    static QList<SRIHealthCheckType> downloadCheckTypes()
    {
        return { SRIHealthCheckType::assetIntegrityCheck, SRIHealthCheckType::assetPreInstallationCheck };
    }

    const QList<SRIHealthCheckType>& checkTypes() const { return m_checkTypes; }

    // Runs the checks and cures on the package's variant with the package's install data.
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> checkAndCure(
        std::shared_ptr<const AssetVariant> assetVariant,
        std::shared_ptr<DownloadedInstallCandidate> candidate, QString packageName, QStringList subFiles,
        Json srassetJson) const;
    // Asks the integrity service registered in the service locator.
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> performHealthCheck(
        std::shared_ptr<const AssetVariant> assetVariant, InstallData installData) const;

    static InstallResult mapToInstallResult(SRIHealthCheckResultState state);

    // The alias model of a downloaded variant: first among the run's downloaded models, else the
    // stored one.
    static QCoro::Task<std::optional<AliasModel>> findAliasModel(
        IAliasService& aliasService, IAliasRepository& aliasRepository, qint64 orrinAssetVariantId);

private:
    QList<SRIHealthCheckType> m_checkTypes;
};

} // namespace sonorell
