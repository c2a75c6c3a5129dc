#pragma once

#include "common/services/asset_integrity/health_check/health_check_helper.h"
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

namespace sonorell {

class IOrrinAssetMetadataService;
class SRIHealthCheckResult;

// An update that brings installed content, by back-end production code, under a new UUID. The
// back-end catalogue gives the production codes.
class SRAssetPreInstallCheckUuidDifferent : public SRHealthCheckBase {
public:
    SRAssetPreInstallCheckUuidDifferent(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider,
        std::shared_ptr<IOrrinAssetMetadataService> catalogue);

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override;

private:
    HealthCheckHelper m_helper;
    std::shared_ptr<IOrrinAssetMetadataService> m_catalogue;
};

} // namespace sonorell
