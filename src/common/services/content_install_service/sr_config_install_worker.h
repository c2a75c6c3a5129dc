#pragma once

#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/i_install_worker.h"

#include <memory>

namespace sonorell {

// Installs the configuration of a meta package: one record, updated when its id is stored. No
// files and no health checks.
class SRConfigInstallWorker final : public IInstallWorker {
public:
    static constexpr const char* kTypeName = "SRConfigInstallWorker";

    SRConfigInstallWorker(std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IConfigurationDataProvider> configurationDataProvider);

    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;

private:
    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<IConfigurationDataProvider> m_configurationDataProvider;
};

} // namespace sonorell
