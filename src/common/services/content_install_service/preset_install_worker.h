#pragma once

#include "common/data_providers/preset_data/i_preset_data_data_provider.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/i_install_worker.h"
#include "common/services/content_install_service/install_worker_mixin.h"
#include "common/services/content_install_service/orrin_alias_code_lookup.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace sonorell {

// Installs a downloaded factory preset: its legacy alias ids are upgraded to production codes,
// it takes the back-end identity and tags of its alias model, and only its record is written.
class PresetInstallWorker final : public IInstallWorker, public InstallWorkerMixin {
public:
    static constexpr const char* kTypeName = "PresetInstallWorker";

    PresetInstallWorker(QList<SRIHealthCheckType> checkTypes, std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<IPresetDataDataProvider> presetDataProvider);

    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;

    // The production code of a back-end alias: from the run's alias models, else from the
    // back-end catalogue when one is registered (refreshed once per worker when it has no index).
    QCoro::Task<std::optional<QString>> resolveAliasProductionCode(std::int64_t aliasId);

private:
    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::shared_ptr<IPresetDataDataProvider> m_presetDataProvider;
    OrrinAliasCodeLookup m_catalogue;
};

} // namespace sonorell
