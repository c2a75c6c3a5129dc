#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SRHealthCheckBase;
class SRHealthCheckInput;
class SRIHealthCheckTypeResults;

// Holds the registered checks and runs those that fit an input.
class SRIHealthCheckManager {
public:
    static constexpr const char* kTypeName = "SRIHealthCheckManager";

    virtual ~SRIHealthCheckManager() = default;

    // `register` is a keyword here. Refuses a check of type `unknown` or a second check of an
    // instance type with an SRException; true otherwise.
    virtual bool registerCheck(std::shared_ptr<SRHealthCheckBase> check) = 0;
    // Runs never overlap: a run waits until the one before it has ended.
    virtual QCoro::Task<std::shared_ptr<SRIHealthCheckTypeResults>> check(
        std::shared_ptr<const SRHealthCheckInput> input)
        = 0;
};

} // namespace sonorell
