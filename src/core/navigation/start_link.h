#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

class IStartLinkSource;
class ISRSIH;

// What the program's start argument asks for, decided once: an existing local file becomes the
// start link "file://..." (percent-encoded), a "file://" or "content://" text stays as it is, a
// demo link becomes the route "/demo_mode?" with its parameter text, and anything else is ignored
// with a warning, so that no argument can open any other page.
class StartLink {
public:
    static constexpr const char* kTypeName = "StartLink";

    // `argument` as the start-link source hands it back; the settings name the content host of
    // demo links.
    StartLink(const std::optional<QString>& argument, std::shared_ptr<ISRSIH> settings);

    // The argument of `source` (without a source, none), with the given settings.
    static std::shared_ptr<StartLink> of(
        std::shared_ptr<IStartLinkSource> source, std::shared_ptr<ISRSIH> settings);

    // A "file://" or "content://" location of a file to open; none without one.
    std::optional<QString> startLink() const { return m_startLink; }
    // The route to open instead of the splash page; none without one.
    std::optional<QString> initialRoute() const { return m_initialRoute; }

private:
    std::optional<QString> m_startLink;
    std::optional<QString> m_initialRoute;
};

} // namespace sonorell
