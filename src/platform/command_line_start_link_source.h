#pragma once

#include "platform/i_start_link_source.h"

#include <QStringList>

#include <memory>

namespace sonorell {

class ISRSIH;

// Reads the first command-line argument once: an existing local file becomes the start link
// "file://..." (percent-encoded), a "file://" or "content://" text stays as it is, a demo link
// becomes the route "/demo_mode?" with its parameter text, and anything else is ignored with a
// warning, so that no argument can open any other page.
class CommandLineStartLinkSource final : public IStartLinkSource {
public:
    static constexpr const char* kTypeName = "CommandLineStartLinkSource";

    // `arguments` without the program's name; the settings name the content host of demo links.
    CommandLineStartLinkSource(const QStringList& arguments, std::shared_ptr<ISRSIH> settings);

    std::optional<QString> startLink() const override { return m_startLink; }
    std::optional<QString> initialRoute() const override { return m_initialRoute; }

private:
    std::optional<QString> m_startLink;
    std::optional<QString> m_initialRoute;
};

// The source the program reads, made from its own command line on first use unless one was set;
// tests set their own and give back the previous one when done.
std::shared_ptr<IStartLinkSource> startLinkSource();
std::shared_ptr<IStartLinkSource> setStartLinkSource(std::shared_ptr<IStartLinkSource> source);

} // namespace sonorell
