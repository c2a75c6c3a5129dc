#pragma once

#include "common/data_providers/preset_data/i_preset_data_data_provider.h"
#include "common/services/content_install_service/i_install_worker.h"

#include <memory>

namespace sonorell {

// Installs a factory preset package from the install folder. Its alias ids are not upgraded and
// it needs no alias document: the preset carries its own id and production code.
class ImportPresetInstallWorker final : public IInstallWorker {
public:
    static constexpr const char* kTypeName = "ImportPresetInstallWorker";

    explicit ImportPresetInstallWorker(std::shared_ptr<IPresetDataDataProvider> presetDataProvider);

    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles) override;

private:
    std::shared_ptr<IPresetDataDataProvider> m_presetDataProvider;
};

} // namespace sonorell
