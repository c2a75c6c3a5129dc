/*
 * Turns a demo link into a filled parameter set and a validity flag. parse runs the steps in
 * order: cut out the text after the question mark, decode it if it is a Base64 token, find the
 * version, build the set for that version and feed it the pairs. The helper steps signal trouble
 * by throwing, and parse catches that, reports it and gives an invalid result. m_set is replaced
 * along the way, and the results share ownership of it.
 */
#include "common/utils/uri_handling/sr_url_parameter_handler.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/uri_handling/sr_demo_mode_parameter_set.h"
#include "common/utils/uri_handling/url_util.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QStringDecoder>

#include <exception>

namespace sonorell {

namespace {

// The pairs of a link given as one token; neither the token nor its decoding goes into a failure.
QString decodeToken(const QString& token)
{
    const QByteArray bytes = UrlUtil::decodeBase64(token);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts when its result is assigned to a QString, so hasError means something
    // only afterwards. Stateless makes a sequence cut off at the end count as an error instead of
    // waiting for more bytes.
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        throw SRException(QStringLiteral("Invalid UTF-8 text in the decoded token."));
    }
    return text;
}

void info(const QString& text)
{
    Logger().info(LogModule::deeplink, text);
}

} // namespace

SRUrlParameterHandler::SRUrlParameterHandler(std::shared_ptr<ISRSIH> settings)
    : SRUrlParameterHandler(settings, std::make_shared<SRDemoModeParameterSetDefault>(settings))
{
}

SRUrlParameterHandler::SRUrlParameterHandler(
    std::shared_ptr<ISRSIH> settings, std::shared_ptr<SRUrlParameterSet> initial)
    : m_settings(std::move(settings))
    , m_set(std::move(initial))
{
}

SRUrlParseResult SRUrlParameterHandler::parse(const QString& linkText)
{
    SRUrlParseResult result;
    result.text = QStringLiteral("URI:\n") + UrlUtil::redactLink(linkText) + QStringLiteral("\n\n");
    try {
        const QString parameterText = getParameterStringFromUri(linkText);
        // Empty pieces stay: they fail as pairs without "=".
        const QStringList pairs = parameterText.split(QLatin1Char('&'));
        // A failure before this assignment leaves the previous set in place, and the result
        // carries that one. Once it succeeds, the parse has its own set, so results handed out
        // earlier don't change.
        m_set = createParameterSet(getVersion(pairs));
        for (const QString& pair : pairs) {
            const auto [key, value] = UrlUtil::splitKeyValue(pair);
            m_set->set(key, value);
        }
        // A required parameter that is absent gives an invalid result here without an exception,
        // so no error is reported for it.
        result.isValid = m_set->isValid();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        SRExceptionHandler::instance().reportError(failure);
        result.text += QStringLiteral("Error :\n") + errorText(failure);
        result.isValid = false;
    }
    result.parameterSet = m_set;
    return result;
}

QString SRUrlParameterHandler::getParameterStringFromUri(const QString& linkText) const
{
    info(QStringLiteral("Parsing Uri: ") + UrlUtil::redactLink(linkText));
    const QString parameterText = extractParameterString(linkText);
    if (!UrlUtil::isToken(parameterText)) {
        // A rough test on the whole text, values included, that ends hopeless links early; isValid
        // checks the parameters themselves later.
        const QString lower = parameterText.toLower();
        if (!lower.contains(QLatin1String("version")) || !lower.contains(QLatin1String("user"))
            || !lower.contains(QLatin1String("password"))) {
            throw SRException(QStringLiteral("Missing required parameters."));
        }
        info(QStringLiteral("Parameters : ") + UrlUtil::redactPassword(parameterText));
        return parameterText;
    }
    const QString decoded = decodeToken(parameterText);
    info(QStringLiteral("Parameters : ") + UrlUtil::redactPassword(decoded));
    return decoded;
}

QString SRUrlParameterHandler::extractParameterString(const QString& linkText) const
{
    // An empty host would be "found" at the start of every link.
    const QString host = m_settings ? m_settings->getSync(SRSIKey::OrrinProductionAssetUri) : QString();
    qsizetype start = host.isEmpty() ? -1 : linkText.indexOf(host);
    if (start < 0 && linkText.startsWith(QLatin1String(kDemoModePath))) {
        start = 0;
    }
    // The host may stand anywhere before the question mark, the demo path just at the start of the
    // link. For "/demo_mode?version=1" start is 0 and question 10, so the text from 11 on is
    // returned; without a question mark, -1 fails the test below.
    const qsizetype question = linkText.indexOf(QLatin1Char('?'));
    if (start >= 0 && question > start) {
        return linkText.mid(question + 1);
    }
    throw SRException(QStringLiteral("Unknown URI given: ") + UrlUtil::redactLink(linkText));
}

int SRUrlParameterHandler::getVersion(const QStringList& pairs) const
{
    Contracts::require(!pairs.isEmpty(), QStringLiteral("The link has no parameters."));
    for (const QString& pair : pairs) {
        // Splits just the pairs that mention the word, then wants the exact key, so
        // "app_version=3" is passed over. The first match decides.
        if (!pair.toLower().contains(QLatin1String("version"))) {
            continue;
        }
        const auto [key, value] = UrlUtil::splitKeyValue(pair);
        if (key != QLatin1String("version")) {
            continue;
        }
        bool isInteger = false;
        const int version = value.toInt(&isInteger);
        if (!isInteger) {
            throw SRException(QStringLiteral("Version parameter is not an integer. Value:")
                + UrlUtil::redactPassword(value));
        }
        Contracts::require(version > 0, QStringLiteral("The link's version must be greater than 0."));
        return version;
    }
    throw SRException(QStringLiteral("Version parameter not given in URI string."));
}

// Versions from 3 up get the account parameters alone; keys such as preset_id then find no match
// in the set.
std::shared_ptr<SRUrlParameterSet> SRUrlParameterHandler::createParameterSet(int version) const
{
    Contracts::require(version > 0, QStringLiteral("The link's version must be greater than 0."));
    switch (version) {
    case 1:
        return std::make_shared<SRDemoModeParameterSetV1>(m_settings);
    case 2:
        return std::make_shared<SRDemoModeParameterSetV2>(m_settings);
    default:
        return std::make_shared<SRDemoModeParameterSetDefault>(m_settings);
    }
}

} // namespace sonorell
