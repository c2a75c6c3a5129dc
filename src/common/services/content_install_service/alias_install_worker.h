#pragma once

#include "common/services/content_install_service/i_install_worker.h"

#include <memory>

namespace sonorell {

class IAliasRepository;
class IAliasService;
class ILocalInstallFileManager;

// Runs after every kind worker of a private install: takes over the public aliases the package's
// alias documents name and queues the private alias models, which become alias records at the
// end of the run. It never fails a package: an error is reported and the package's remaining
// models are not queued.
class AliasInstallWorker final : public IInstallWorker {
public:
    static constexpr const char* kTypeName = "AliasInstallWorker";

    AliasInstallWorker(std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<ILocalInstallFileManager> localInstallFileManager);

    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;

private:
    QCoro::Task<void> queueAliasModels(QString srassetFile, QStringList subFiles);
    QCoro::Task<void> deleteTakenOverPublicAliases(QString aliasProductionCode);

    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<ILocalInstallFileManager> m_localInstallFileManager;
};

} // namespace sonorell
