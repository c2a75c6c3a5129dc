#pragma once

#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "common/services/content_install_service/install_result.h"

#include <QString>
#include <QStringList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Installs the meta packages of one meta type with the same arguments an install worker gets.
class MetaAssetApplicationBase {
public:
    virtual ~MetaAssetApplicationBase() = default;

    virtual QCoro::Task<InstallResult> process(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles)
        = 0;
};

} // namespace sonorell
