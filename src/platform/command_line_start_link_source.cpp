/*
 * Keeps the first argument at construction, unless it is missing or empty; later ones are ignored.
 */
#include "platform/command_line_start_link_source.h"

namespace sonorell {

CommandLineStartLinkSource::CommandLineStartLinkSource(const QStringList& arguments)
{
    if (!arguments.isEmpty() && !arguments.constFirst().isEmpty()) {
        m_argument = arguments.constFirst();
    }
}

} // namespace sonorell
