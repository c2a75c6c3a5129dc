#include "platform/command_line_start_link_source.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/uri_handling/sr_url_parameter_handler.h"
#include "common/utils/uri_handling/url_util.h"
#include "core/navigation/route_rules.h"
#include "utils/logger/logger.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "utils/service_locator/service_locator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace sonorell {

namespace {

std::shared_ptr<IStartLinkSource>& currentSource()
{
    static std::shared_ptr<IStartLinkSource> source;
    return source;
}

} // namespace

CommandLineStartLinkSource::CommandLineStartLinkSource(
    const QStringList& arguments, std::shared_ptr<ISRSIH> settings)
{
    if (arguments.isEmpty() || arguments.constFirst().isEmpty()) {
        return;
    }
    const QString& argument = arguments.constFirst();
    if (argument.startsWith(QLatin1String("file://")) || argument.startsWith(QLatin1String("content://"))) {
        m_startLink = argument;
        return;
    }
    if (const QFileInfo file(argument); file.isFile()) {
        m_startLink = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
        return;
    }
    try {
        const QString parameters
            = SRUrlParameterHandler(std::move(settings)).extractParameterString(argument);
        m_initialRoute = QString::fromLatin1(RouteRules::kDemoMode) + QLatin1Char('?') + parameters;
    } catch (...) {
        Logger().warning(LogModule::route,
            QStringLiteral("Start argument ignored, neither a file nor a demo link: ")
                + UrlUtil::redactLink(argument));
    }
}

std::shared_ptr<IStartLinkSource> startLinkSource()
{
    std::shared_ptr<IStartLinkSource>& source = currentSource();
    if (!source) {
        ServiceLocator& locator = ServiceLocator::instance();
        source = std::make_shared<CommandLineStartLinkSource>(QCoreApplication::arguments().mid(1),
            locator.isRegistered<ISRSIH>() ? locator.get<ISRSIH>() : nullptr);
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
