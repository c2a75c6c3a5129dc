#pragma once

#include "common/data_providers/file_manager/base_file_manager.h"

namespace sonorell {

// The content folder: one folder per installed asset, named after its id, private assets below
// "private".
class AssetFileManager : public BaseFileManager, public IAssetFileManager {
public:
    static constexpr const char* kTypeName = "AssetFileManager";

    using BaseFileManager::BaseFileManager;

    QCoro::Task<void> store(
        QStringList files, QString assetId, bool isPrivate = false, AfterSwap afterSwap = {}) override;
    QString resourcesDirectoryPath() const override { return rootPath(); }

    // True for the package's meta documents, which are read, never installed.
    static bool isMetaFile(const QString& fileName);
};

} // namespace sonorell
