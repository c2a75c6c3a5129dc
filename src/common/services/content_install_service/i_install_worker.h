#pragma once

#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "common/services/content_install_service/install_result.h"

#include <QString>
#include <QStringList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Installs one unpacked package of its content kind. An ordinary outcome is the result; every
// other failure is raised.
class IInstallWorker {
public:
    virtual ~IInstallWorker() = default;

    // The candidate's alias model is present for downloads and absent for private installs;
    // `subFiles` are sorted and include `srassetFile`.
    virtual QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles)
        = 0;
};

} // namespace sonorell
