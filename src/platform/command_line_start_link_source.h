#pragma once

#include "platform/i_start_link_source.h"

#include <QStringList>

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

} // namespace sonorell
