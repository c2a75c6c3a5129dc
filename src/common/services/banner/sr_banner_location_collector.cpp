/*
 * Finds out where each requested banner page lies and which version it publishes. The constructor
 * trims and judges the host once; collect then picks the staging or production path for each kind,
 * fetches the page through getServerVersion and records address and version in two lists keyed by
 * kind. Fetch failures are reported and become an empty version, so one bad page does not stop the
 * rest.
 */
#include "common/services/banner/sr_banner_location_collector.h"

#include "common/exception_handling/exception_handler.h"
#include "common/utils/http/i_http_client.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

#include <QRegularExpression>
#include <QUrl>

#include <exception>

namespace sonorell {

namespace {

void logAt(Level level, const QString& text)
{
    Logger().at(SRBannerLocationCollector::kTypeName).level(level).log(text);
}

// Replaces the text of a known kind in place, so collecting twice leaves one entry per kind in its
// first position.
void record(SRBannerTypeTexts& texts, SRBannerType type, const QString& text)
{
    for (auto& entry : texts) {
        if (entry.first == type) {
            entry.second = text;
            return;
        }
    }
    texts.append({ type, text });
}

} // namespace

std::optional<QString> bannerVersionIn(const QByteArray& body)
{
    // Compiled once for all calls. The value may hold only letters, digits and underscores, or
    // nothing: srversion="12" gives 12 and srversion="" gives an empty version, while
    // srversion="1.2" does not match because of the dot.
    static const QRegularExpression kMetaTag(
        QString::fromLatin1(R"re(<\s*meta\s+srversion\s*=\s*"(\w*)"\s*>)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kMetaTag.match(QString::fromLatin1(body));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1);
}

std::optional<QString> textOf(const SRBannerTypeTexts& texts, SRBannerType type)
{
    for (const auto& entry : texts) {
        if (entry.first == type) {
            return entry.second;
        }
    }
    return std::nullopt;
}

SRBannerLocationCollector::SRBannerLocationCollector(
    std::shared_ptr<IHttpClient> client, QString bannerHost, PersistentStorage& storage)
    : m_client(std::move(client))
    , m_bannerHost(std::move(bannerHost))
    , m_storage(storage)
{
    // Several trailing slashes go too: "host//" becomes "host". collect appends the paths by plain
    // joining.
    while (m_bannerHost.endsWith(QLatin1Char('/'))) {
        m_bannerHost.chop(1);
    }
    // Needs the trimmed host, so it runs after the loop. Keeping the result means the reason for a
    // refusal is logged once, not on every collect.
    m_hostUsable = hostUsable();
}

bool SRBannerLocationCollector::hostUsable() const
{
    if (m_bannerHost.isEmpty()) {
        logAt(Level::trace, QStringLiteral("No banner host set, no banner collected"));
        return false;
    }
    // The pages decide what the user is shown; they must come from the host they claim.
    const QUrl host(m_bannerHost);
    // An address without a scheme, such as "example.org", parses with an empty scheme and host and
    // is refused here.
    if (host.scheme() != QStringLiteral("https") || host.host().isEmpty()) {
        Logger().warning(LogModule::banner,
            QStringLiteral("Banner host refused, it is not an https address: ") + m_bannerHost);
        return false;
    }
    return true;
}

QCoro::Task<bool> SRBannerLocationCollector::collect(QList<SRBannerType> types)
{
    // True here does not mean that anything was collected; isValid tells that.
    if (!m_hostUsable) {
        co_return true;
    }
    // Read once per run, so all kinds of one collection come from the same set of paths.
    const bool staging
        = co_await m_storage.readBool(QString::fromLatin1(PersistentStorageKeys::bannerStaging));
    for (const SRBannerType type : types) {
        const SRBannerTypeInfo* info = bannerTypeInfo(type);
        // A kind without a table entry is skipped and gets neither an address nor a version.
        if (info == nullptr) {
            continue;
        }
        const QString url = m_bannerHost + (staging ? info->stagingPath : info->productionPath);
        const QString version = co_await getServerVersion(url);
        // Recorded even when the fetch failed, so isValid can be true while the version is empty.
        // Both records follow the await, which keeps the two lists in step.
        record(m_bannerLocations, type, url);
        record(m_bannerVersions, type, version);
    }
    co_return true;
}

QCoro::Task<QString> SRBannerLocationCollector::getServerVersion(QString url)
{
    std::exception_ptr failure;
    try {
        logAt(Level::trace, QStringLiteral("Try check version from ") + url);
        PlainHttpRequest request;
        request.url = QUrl(url);
        const HttpResponse response = co_await m_client->send(request, kBodyLimit);
        // Any status but 200 gives an empty version, other success codes included.
        if (response.statusCode != 200) {
            Logger().error(LogModule::banner, QStringLiteral("Error response from ") + url);
            co_return QString();
        }
        logAt(Level::debug, QStringLiteral("Validate response from ") + url);
        const std::optional<QString> found = bannerVersionIn(response.body);
        // From here on a page without the tag and a page with an empty version look the same to
        // the caller.
        const QString version = found.value_or(QString());
        if (found.has_value()) {
            logAt(Level::debug, QStringLiteral("Version:") + version + QStringLiteral(" found"));
        }
        logAt(Level::trace, QStringLiteral("Valid response found version: ") + version);
        co_return version;
    } catch (...) {
        failure = std::current_exception();
    }
    SRExceptionHandler::instance().reportError(failure);
    co_return QString();
}

} // namespace sonorell
