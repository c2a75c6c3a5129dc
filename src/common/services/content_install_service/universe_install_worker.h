/*
 * Declares the install worker for universes, which brings together the package's files, the alias
 * data of its download and the stored universes.
 */
#pragma once

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/universe/i_universe_data_provider.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/i_install_worker.h"

#include <memory>

namespace sonorell {

// Installs the universe of a meta package in place of every stored universe with its universe
// tag. No health checks.
class UniverseInstallWorker final : public IInstallWorker {
public:
    static constexpr const char* kTypeName = "UniverseInstallWorker";

    UniverseInstallWorker(std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IAliasRepository> aliasRepository, std::shared_ptr<IAssetFileManager> fileManager,
        std::shared_ptr<IUniverseDataProvider> universeDataProvider);

    // Throws when the universe file, the hash record or the universe's id is missing, and returns
    // failed when no alias model is found. The candidate is not used.
    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;

private:
    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<IAliasRepository> m_aliasRepository;
    // Receives the package's files under the universe's id, before the record is written.
    std::shared_ptr<IAssetFileManager> m_fileManager;
    std::shared_ptr<IUniverseDataProvider> m_universeDataProvider;
};

} // namespace sonorell
