#pragma once

#include "common/exception_handling/base_exception.h"
#include "common/json/json_fields.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace sonorell::tests {

inline Json json(const char* text) { return parseJson(QByteArray(text)); }

// What a record reader raised: the wrapped error's type, the data and the whole text.
struct ReadFailure {
    bool failed = false;
    QString wrappedType;
    QString data;
    QString text;
    bool hasStack = false;
};

template <typename Read>
ReadFailure readFailureOf(Read read)
{
    try {
        read();
    } catch (const SRWrappedException& error) {
        return {true, errorTypeName(error.wrappedError()), error.data() ? error.data()->toString() : QString(),
                error.toString(), !error.wrappedStack().isEmpty()};
    }
    return {};
}

} // namespace sonorell::tests
