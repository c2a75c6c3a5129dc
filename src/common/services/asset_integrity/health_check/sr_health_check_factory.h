#pragma once

#include <memory>

namespace sonorell {

class IOrrinAssetMetadataService;
class SRHealthCheckManager;
class SRIHealthCheckDataProvider;

// Makes the health-check manager at start: registers it in the service locator as
// SRIHealthCheckManager, then the eleven checks in their run order. The update check compares
// with the back-end catalogue.
class SRHealthCheckFactory {
public:
    SRHealthCheckFactory(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider,
        std::shared_ptr<IOrrinAssetMetadataService> catalogue);

    const std::shared_ptr<SRHealthCheckManager>& manager() const { return m_manager; }

private:
    std::shared_ptr<SRHealthCheckManager> m_manager;
};

} // namespace sonorell
