#pragma once

#include "common/services/asset_integrity/doctor/sr_remedy_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem_id.h"

#include <QList>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SRIHealthCheckDataProvider;

// Cures problems of the ids it names by deleting database records; files are left alone.
class SRIRemedy {
public:
    virtual ~SRIRemedy() = default;

    virtual const QString& name() const = 0;
    virtual const QList<SRHealthProblemId>& healthProblemIds() const = 0;
    virtual const std::shared_ptr<SRIHealthCheckDataProvider>& dataProvider() const = 0;
    virtual QCoro::Task<SRRemedyResult> cure(std::shared_ptr<SRIHealthProblem> problem) = 0;
};

} // namespace sonorell
