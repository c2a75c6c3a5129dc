#pragma once

#include "common/exception_handling/base_exception.h"
#include "utils/instance_cache/app_scope.h"

#include <memory>

namespace sonorell {

// A holder the panel only reads or sends to through its base: the application offers the holder
// itself, while a screen that stands alone may offer any holder of the same events and states.
template <typename Concrete, typename Base> std::shared_ptr<Base> findHolder(const AppScope& scope)
{
    if (std::shared_ptr<Concrete> concrete = scope.find<Concrete>()) {
        return concrete;
    }
    return scope.find<Base>();
}

// What the soundboard screen and the body offer every view below them; missing is a wiring fault.
template <typename T> std::shared_ptr<T> requiredInput(const AppScope& scope, const char* name)
{
    std::shared_ptr<T> found = scope.find<T>();
    if (!found) {
        throw SRException(QStringLiteral("No ") + QString::fromLatin1(name) + QStringLiteral(" in scope"));
    }
    return found;
}

} // namespace sonorell
