#pragma once

#include <QString>

#include <optional>

namespace sonorell {

// What the program was started with from outside, read once: a preset file to open, or a route
// to open first (a demo link).
class IStartLinkSource {
public:
    static constexpr const char* kTypeName = "IStartLinkSource";

    virtual ~IStartLinkSource() = default;

    // A "file://" or "content://" location of a file to open; none without one.
    virtual std::optional<QString> startLink() const = 0;
    // The route to open instead of the splash page; none without one.
    virtual std::optional<QString> initialRoute() const = 0;
};

} // namespace sonorell
