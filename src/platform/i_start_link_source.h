#pragma once

#include <QString>

#include <optional>

namespace sonorell {

// What the program was started with from outside, read once: its first argument as given. What
// the argument asks for is decided by StartLink (core/navigation).
class IStartLinkSource {
public:
    static constexpr const char* kTypeName = "IStartLinkSource";

    virtual ~IStartLinkSource() = default;

    // The argument as given; none without one.
    virtual std::optional<QString> argument() const = 0;
};

} // namespace sonorell
