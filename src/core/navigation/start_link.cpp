/*
 * Sorts the start argument by trying one reading after another and stopping at the first that
 * fits, so at most one of the two results is set.
 */
#include "core/navigation/start_link.h"

#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/uri_handling/sr_url_parameter_handler.h"
#include "common/utils/uri_handling/url_util.h"
#include "core/navigation/route_rules.h"
#include "platform/i_start_link_source.h"
#include "utils/logger/logger.h"

#include <QFileInfo>
#include <QUrl>

namespace sonorell {

StartLink::StartLink(const std::optional<QString>& argument, std::shared_ptr<ISRSIH> settings)
{
    if (!argument || argument->isEmpty()) {
        return;
    }
    if (argument->startsWith(QLatin1String("file://")) || argument->startsWith(QLatin1String("content://"))) {
        m_startLink = *argument;
        return;
    }
    if (const QFileInfo file(*argument); file.isFile()) {
        m_startLink = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
        return;
    }
    // The route is assigned only after the extraction has succeeded, so an exception leaves both
    // results empty and does not reach the caller.
    try {
        const QString parameters
            = SRUrlParameterHandler(std::move(settings)).extractParameterString(*argument);
        m_initialRoute = QString::fromLatin1(RouteRules::kDemoMode) + QLatin1Char('?') + parameters;
    } catch (...) {
        Logger().warning(LogModule::route,
            QStringLiteral("Start argument ignored, neither a file nor a demo link: ")
                + UrlUtil::redactLink(*argument));
    }
}

std::shared_ptr<StartLink> StartLink::of(
    std::shared_ptr<IStartLinkSource> source, std::shared_ptr<ISRSIH> settings)
{
    return std::make_shared<StartLink>(source ? source->argument() : std::nullopt, std::move(settings));
}

} // namespace sonorell
