#pragma once

#include "common/services/asset_integrity/sri_asset_integrity_service.h"

namespace sonorell {

class SRAssetIntegrityServiceResult;
class SRIDoctor;
class SRIHealthCheckManager;
class SRIHealthCheckResult;
class SRIHealthCheckTypeResults;

// Runs the health checks together with the doctor's cures, for install workers and the content update.
class SRAssetIntegrityService : public SRIAssetIntegrityService {
public:
    // Takes the manager and the doctor from the service locator, so both factories must have run.
    SRAssetIntegrityService();
    // Made once at start and registered in the service locator as SRIAssetIntegrityService.
    static std::shared_ptr<SRAssetIntegrityService> create();

    // Stops after the first type whose run, after its cures, fails the verdict: a later
    // pre-installation cure would delete the installed record of a package that is not installed.
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> performHealthCheck(
        std::shared_ptr<const AssetVariant> assetVariant, QList<SRIHealthCheckType> checkTypes,
        InstallData installData) override;
    QCoro::Task<std::shared_ptr<SRIAssetIntegrityServiceResult>> runDbIntegrityCheck() override;

private:
    // Logs the problems of a run with failures and lets the doctor cure them.
    QCoro::Task<void> cure(
        std::shared_ptr<const SRIHealthCheckTypeResults> results, SRAssetIntegrityServiceResult& into);
    static void report(const SRIHealthCheckResult& result);

    const std::shared_ptr<SRIHealthCheckManager> m_manager;
    const std::shared_ptr<SRIDoctor> m_doctor;
};

} // namespace sonorell
