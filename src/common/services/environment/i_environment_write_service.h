#pragma once

#include <qcoro/qcorotask.h>

namespace sonorell {

// Fills the environment repository from the protected settings.
class IEnvironmentWriteService {
public:
    static constexpr const char* kTypeName = "IEnvironmentWriteService";

    virtual ~IEnvironmentWriteService() = default;

    virtual QCoro::Task<void> loadAllEnvironmentData() = 0;
};

} // namespace sonorell
