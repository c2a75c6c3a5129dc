#pragma once

#include "common/services/content_install_service/i_install_worker.h"

#include <qcoro/qcorotask.h>

namespace sonorell {

// A worker with work left for the end of a whole install run.
class IFinalizableInstallWorker : public IInstallWorker {
public:
    // Runs once after the last package of a run.
    virtual QCoro::Task<void> finalizeInstall() = 0;
};

} // namespace sonorell
