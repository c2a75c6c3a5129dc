/*
 * Sorts the addresses a banner page wants to open, by host first and by scheme second. The answer
 * has a side effect: web, mail and phone links are handed to the system's opener before cancel is
 * returned, so ask once for each navigation.
 */
#include "common/widgets/banner/sr_banner_navigation.h"

#include "common/exception_handling/exception_handler.h"
#include "platform/i_url_opener.h"
#include "utils/logger/logger.h"

#include <exception>

namespace sonorell {

namespace {

const char* const kLogPrefix = "SRWebViewScreen";

void openOutside(const QUrl& url, IUrlOpener& opener)
{
    const QString text = url.toString();
    Logger().at(kLogPrefix).level(Level::debug).log(QStringLiteral("Open external url ") + text);
    // The check runs inside callbacks of the web engine, so an exception is reported here and goes
    // no further; the navigation is cancelled either way.
    try {
        if (opener.open(url) == UrlOpening::refused) {
            Logger().warning(LogModule::banner, QStringLiteral("Failed to launch external url ") + text);
        }
    } catch (...) {
        SRExceptionHandler::instance().reportError(std::current_exception());
    }
}

} // namespace

BannerNavigation shouldOverrideUrlLoading(const QUrl& url, const QString& bannerHost, IUrlOpener& opener)
{
    if (url.isEmpty()) {
        return BannerNavigation::proceed;
    }
    // bannerHost is parsed as an address and so needs its scheme; a bare host name gives an empty
    // host. An empty host must match nothing, or a mail link, which has no host either, would
    // count as the banner's own page.
    const QString host = QUrl(bannerHost).host();
    if (!host.isEmpty() && url.host() == host) {
        return BannerNavigation::proceed;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")
        || scheme == QStringLiteral("mailto") || scheme == QStringLiteral("tel")) {
        openOutside(url, opener);
        return BannerNavigation::cancel;
    }
    if (scheme == QStringLiteral("file") || scheme == QStringLiteral("qrc")) {
        Logger().warning(LogModule::banner, QStringLiteral("Blocked url ") + url.toString());
        return BannerNavigation::cancel;
    }
    return BannerNavigation::proceed;
}

} // namespace sonorell
