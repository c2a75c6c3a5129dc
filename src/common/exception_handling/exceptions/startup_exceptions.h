#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// A start that cannot go on for a reason outside the program's own files, one the user can act on:
// the library in use by another program, a folder that cannot be written, a full disk. Nothing was
// moved or deleted for it. The message is what the start's failure window shows the user as it
// stands, so it says what stops the start and names the place.
class StartupBlockedException : public SRException {
    SR_EXCEPTION_TYPE(StartupBlockedException, SRException)
public:
    explicit StartupBlockedException(QString message) : SRException(std::move(message)) {}
};

} // namespace sonorell
