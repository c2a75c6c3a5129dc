#pragma once

#include "common/services/asset_integrity/doctor/sr_remedy_result.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SRIHealthCheckTypeResults;
class SRIRemedy;

// Cures the failed results of a health-check run with the registered remedies.
class SRIDoctor {
public:
    static constexpr const char* kTypeName = "SRIDoctor";

    virtual ~SRIDoctor() = default;

    // `register` is a keyword here. False, with an error line, for a remedy naming `unknown`.
    virtual bool registerRemedy(std::shared_ptr<SRIRemedy> remedy) = 0;
    // One result per problem of every failed check result, in order; empty when none failed.
    // A remedy that throws ends the call with its error.
    virtual QCoro::Task<QList<SRRemedyResult>> resolve(
        std::shared_ptr<const SRIHealthCheckTypeResults> results,
        std::optional<QString> prefix = std::nullopt)
        = 0;
};

} // namespace sonorell
