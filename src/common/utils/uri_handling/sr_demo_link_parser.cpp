/*
 * Turns link text into a validity flag and its parameters by running a new handler per call; the
 * calls share nothing but the settings.
 */
#include "common/utils/uri_handling/sr_demo_link_parser.h"

#include "common/utils/uri_handling/sr_url_parameter_handler.h"

namespace sonorell {

SRDemoLinkParser::SRDemoLinkParser(std::shared_ptr<ISRSIH> settings)
    : m_settings(std::move(settings))
{
}

DemoLinkParseResult SRDemoLinkParser::parse(const QString& linkText)
{
    SRUrlParameterHandler handler(m_settings);
    const SRUrlParseResult result = handler.parse(linkText);
    return { result.isValid, result.parameters() };
}

} // namespace sonorell
