#pragma once

#include "common/exception_handling/base_exception.h"

#include <QString>

#include <functional>

namespace sonorell::tests {

// The error text of whatever `call` raises; empty when it raises nothing.
inline QString raisedText(const std::function<void()>& call)
{
    try {
        call();
    } catch (...) {
        return errorText(std::current_exception());
    }
    return {};
}

} // namespace sonorell::tests
