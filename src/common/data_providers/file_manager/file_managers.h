#pragma once

#include "common/data_providers/file_manager/base_file_manager.h"

namespace sonorell {

// The other four folders add nothing but their type, so that each user asks for its own folder.
class FeedbackFileManager : public BaseFileManager, public IFeedbackFileManager {
public:
    using BaseFileManager::BaseFileManager;
};

class LocalInstallFileManager : public BaseFileManager, public ILocalInstallFileManager {
public:
    using BaseFileManager::BaseFileManager;
};

class UserPresetFileManager : public BaseFileManager, public IUserPresetFileManager {
public:
    using BaseFileManager::BaseFileManager;
};

class DownloadFileManager : public BaseFileManager, public IDownloadFileManager {
public:
    using BaseFileManager::BaseFileManager;
};

} // namespace sonorell
