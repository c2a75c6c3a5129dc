#pragma once

#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/models/environment/environment_key.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Decides the folder layout below the documents and cache folders and hands out one file
// manager per folder. The staging back end gets its own "Staging" level, so that its content
// never mixes with production content.
class FileManagerFactory {
public:
    static constexpr const char* kTypeName = "FileManagerFactory";

    // Creates the five folders for the environment; fails when one cannot be created.
    QCoro::Task<void> init(EnvironmentKey key);
    bool isInitialised() const { return m_content.has_value(); }

    // Each a new manager rooted at its folder; SRException before init has run.
    std::shared_ptr<AssetFileManager> createAssetFileManager() const;
    std::shared_ptr<FeedbackFileManager> createFeedbackFileManager() const;
    std::shared_ptr<LocalInstallFileManager> createLocalInstallFileManager() const;
    std::shared_ptr<UserPresetFileManager> createUserPresetFileManager() const;
    std::shared_ptr<DownloadFileManager> createDownloadFileManager() const;

    // "" for production, "Staging" for staging.
    static QString environmentFolder(EnvironmentKey key);

private:
    const QString& folder(const std::optional<QString>& value) const;

    std::optional<QString> m_download;
    std::optional<QString> m_content;
    std::optional<QString> m_feedback;
    std::optional<QString> m_install;
    std::optional<QString> m_userPreset;
};

} // namespace sonorell
