#include "platform/command_line_start_link_source.h"

#include <QCoreApplication>

namespace sonorell {

namespace {

std::shared_ptr<IStartLinkSource>& currentSource()
{
    static std::shared_ptr<IStartLinkSource> source;
    return source;
}

} // namespace

CommandLineStartLinkSource::CommandLineStartLinkSource(const QStringList& arguments)
{
    if (!arguments.isEmpty() && !arguments.constFirst().isEmpty()) {
        m_argument = arguments.constFirst();
    }
}

std::shared_ptr<IStartLinkSource> startLinkSource()
{
    std::shared_ptr<IStartLinkSource>& source = currentSource();
    if (!source) {
        source = std::make_shared<CommandLineStartLinkSource>(QCoreApplication::arguments().mid(1));
    }
    return source;
}

std::shared_ptr<IStartLinkSource> setStartLinkSource(std::shared_ptr<IStartLinkSource> source)
{
    std::shared_ptr<IStartLinkSource> previous = currentSource();
    currentSource() = std::move(source);
    return previous;
}

} // namespace sonorell
