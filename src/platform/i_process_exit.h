#pragma once

namespace sonorell {

// Ends the process; tests register a recorder in its place.
class IProcessExit {
public:
    static constexpr const char* kTypeName = "IProcessExit";

    virtual ~IProcessExit() = default;
    virtual void exit(int exitCode) = 0;
};

} // namespace sonorell
