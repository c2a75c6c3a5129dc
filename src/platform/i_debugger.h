#pragma once

namespace sonorell {

// Breaking into an attached debugger; tests put a recorder in its place.
class IDebugger {
public:
    virtual ~IDebugger() = default;
    virtual bool isAttached() const = 0;
    // Stops in the attached debugger; does nothing without one.
    virtual void breakIntoDebugger() = 0;
};

} // namespace sonorell
