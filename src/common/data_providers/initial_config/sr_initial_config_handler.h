#pragma once

#include "common/data_providers/initial_config/sr_initial_config.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Finds the initial configuration: "initial_config.json" beside the executable, which an
// installation may place there, else the copy shipped among the program's assets.
class SRInitialConfigHandler {
public:
    static constexpr const char* kTypeName = "SRInitialConfigHandler";
    static constexpr const char* kAssetPath = "assets/config/initial_config.json";

    SRInitialConfigHandler();
    // Tests point at their own folder and asset.
    SRInitialConfigHandler(QString executableFolder, QString assetResourcePath);

    // Null when neither file can be read; that is reported.
    QCoro::Task<std::optional<SRInitialConfig>> getConfig() const;

    // "initial_config.json", the last component of the asset path.
    static QString fileName();

private:
    std::optional<SRInitialConfig> readBesideExecutable(const QString& path) const;
    std::optional<SRInitialConfig> readAsset() const;

    QString m_executableFolder;
    QString m_assetResourcePath;
};

} // namespace sonorell
