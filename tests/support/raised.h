#pragma once

#include "common/exception_handling/base_exception.h"

#include <QString>

#include <functional>
#include <optional>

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

// What `call` raises when that is an E; nothing when it raises nothing. Anything else raised
// passes on to the test.
template <typename E>
std::optional<E> raisedAs(const std::function<void()>& call)
{
    try {
        call();
    } catch (const E& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace sonorell::tests
