#pragma once

#include "common/models/user/environment.h"

namespace sonorell {

// The settings of the back end selected at the moment of the call.
class IEnvironmentReadService {
public:
    static constexpr const char* kTypeName = "IEnvironmentReadService";

    virtual ~IEnvironmentReadService() = default;

    virtual Environment getSelectedEnvironment() const = 0;
};

} // namespace sonorell
