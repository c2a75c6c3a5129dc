#pragma once

#include "common/exception_handling/exception_handler.h"

#include <QString>

#include <exception>
#include <optional>

namespace sonorell {

// The error field of a state holder's error state; setting it reports the error.
struct SRErrorStateMixin {
    std::exception_ptr error;

    void setError(std::exception_ptr newError, std::optional<QString> stack = std::nullopt)
    {
        error = newError;
        SRExceptionHandler::instance().reportError(std::move(newError), {}, std::move(stack));
    }
};

} // namespace sonorell
