#pragma once

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "utils/instance_cache/app_scope.h"

#include <memory>

namespace sonorell {

// What the update pages cannot do without; a scope that lacks it is a wiring fault.
template <typename T>
std::shared_ptr<T> requireInScope(const AppScope& scope, const char* typeName = T::kTypeName)
{
    std::shared_ptr<T> found = scope.find<T>();
    if (!found) {
        throw PlainException(
            QStringLiteral("Not provided to the update pages: ") + QString::fromLatin1(typeName));
    }
    return found;
}

} // namespace sonorell
