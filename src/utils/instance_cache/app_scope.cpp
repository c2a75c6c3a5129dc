/*
 * Turns a compiler's type name into the short form used in scope messages, demangling it where the
 * C++ ABI header exists and then cutting a leading keyword and the project namespace.
 */
#include "utils/instance_cache/app_scope.h"

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include <cstdlib>
#include <memory>

namespace sonorell {

std::string readableTypeName(const std::type_info& type)
{
    std::string name = type.name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && demangled) {
        name = demangled.get();
    }
#endif
    for (const std::string prefix : { "class ", "struct " }) {
        if (name.starts_with(prefix)) {
            name.erase(0, prefix.size());
        }
    }
    const std::string space = "sonorell::";
    if (name.starts_with(space)) {
        name.erase(0, space.size());
    }
    return name;
}

} // namespace sonorell
