/*
 * Detects an attached debugger and stops in it on request.
 */
#pragma once

#include "platform/i_debugger.h"

namespace sonorell {

class SystemDebugger : public IDebugger {
public:
    bool isAttached() const override;
    void breakIntoDebugger() override;
};

} // namespace sonorell
