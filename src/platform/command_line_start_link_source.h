#pragma once

#include "platform/i_start_link_source.h"

#include <QStringList>

#include <memory>

namespace sonorell {

// Reads the first command-line argument once and hands it back unread; an empty one counts as
// none.
class CommandLineStartLinkSource final : public IStartLinkSource {
public:
    static constexpr const char* kTypeName = "CommandLineStartLinkSource";

    // `arguments` without the program's name.
    explicit CommandLineStartLinkSource(const QStringList& arguments);

    std::optional<QString> argument() const override { return m_argument; }

private:
    std::optional<QString> m_argument;
};

// The source the program reads, made from its own command line on first use unless one was set;
// tests set their own and give back the previous one when done.
std::shared_ptr<IStartLinkSource> startLinkSource();
std::shared_ptr<IStartLinkSource> setStartLinkSource(std::shared_ptr<IStartLinkSource> source);

} // namespace sonorell
