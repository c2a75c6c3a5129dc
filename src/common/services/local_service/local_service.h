#pragma once

#include "common/blocs/install/local_candidate.h"

#include <memory>

namespace sonorell {

class ILocalInstallFileManager;

// Finds the private packages that were placed in the install folder.
class LocalService {
public:
    explicit LocalService(std::shared_ptr<ILocalInstallFileManager> localInstallFileManager);

    // The install folder, created with its missing parents.
    QString getPrivateInstallFolderPath() const;
    // The zip files below the install folder, in listing order. Links are not followed: one
    // placed in the folder would reach files outside it.
    LocalCandidates collectPrivateInstallZips() const;

private:
    std::shared_ptr<ILocalInstallFileManager> m_localInstallFileManager;
};

} // namespace sonorell
