#pragma once

namespace sonorell {

// Ends the process; tests put a recorder in its place.
class IProcessExit {
public:
    virtual ~IProcessExit() = default;
    virtual void exit(int exitCode) = 0;
};

} // namespace sonorell
