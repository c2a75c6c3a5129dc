#pragma once

#include "common/json/json_fields.h"

#include <exception>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sonorell {

// The common frame of the JSON record readers: any failure inside a read becomes one
// SRWrappedException holding the failure, the stack at the catch and, as data, the compact text
// of the object that was read, so a log shows what the back end or the package really sent.
class JsonRecord {
public:
    // The values of these keys never reach the error data in clear: they are replaced by "***"
    // wherever they occur in the object. A value that is no object at all is replaced whole when
    // any key is to be masked, since its parts cannot be told apart.
    using MaskedKeys = std::span<const std::string_view>;

    template <typename Read>
    static auto read(const Json& json, Read&& reader, MaskedKeys maskedKeys = {}) -> std::invoke_result_t<Read>
    {
        try {
            return std::forward<Read>(reader)();
        } catch (...) {
            throwWrapped(std::current_exception(), json, maskedKeys);
        }
    }

    // The object's text as the error data shows it.
    static QString dataText(const Json& json, MaskedKeys maskedKeys = {});

    // A record is read from an object only; anything else fails the read.
    static void requireObject(const Json& json, std::string_view blockName);

private:
    [[noreturn]] static void throwWrapped(std::exception_ptr error, const Json& json, MaskedKeys maskedKeys);
};

} // namespace sonorell
