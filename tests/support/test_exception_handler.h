#pragma once

#include "common/exception_handling/exception_handler.h"
#include "support/virtual_timers.h"

#include <memory>

namespace sonorell::tests {

// A process-wide exception handler on virtual time that counts uploads instead of sending;
// the previous one comes back when this goes out of scope.
class TestExceptionHandler {
public:
    TestExceptionHandler()
    {
        SRExceptionHandler::Dependencies deps;
        deps.scheduler = &timers;
        deps.uploadWithError = [this](std::exception_ptr, QString) { ++uploads; };
        deps.uploadWithoutError = [this] { ++uploads; };
        SRExceptionHandler::setInstanceForTesting(std::make_unique<SRExceptionHandler>(deps));
    }
    ~TestExceptionHandler() { SRExceptionHandler::setInstanceForTesting(nullptr); }
    TestExceptionHandler(const TestExceptionHandler&) = delete;
    TestExceptionHandler& operator=(const TestExceptionHandler&) = delete;

    SRExceptionHandler& handler() { return SRExceptionHandler::instance(); }

    VirtualTimers timers;
    int uploads = 0;
};

} // namespace sonorell::tests
