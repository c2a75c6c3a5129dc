/*
 * Puts a banner page under the banner check and logs what it does. Navigations in the page itself
 * go through acceptNavigationRequest. A request for a new window goes through createWindow to a
 * short-lived NewWindowCatcher, which takes the address and, if the check lets it proceed, loads
 * it in the page that asked. Both use the same banner host and URL opener. Load events arrive
 * through the loadingChanged signal.
 */
#include "common/widgets/banner/sr_web_view_page.h"

#include "common/widgets/banner/sr_banner_navigation.h"
#include "platform/i_url_opener.h"
#include "utils/logger/logger.h"

#include <QSysInfo>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>

namespace sonorell {

namespace {

const char* const kLogPrefix = "SRWebViewScreen";

void debug(const QString& text)
{
    Logger().at(kLogPrefix).level(Level::debug).log(text);
}

QString levelText(QWebEnginePage::JavaScriptConsoleMessageLevel level)
{
    switch (level) {
    case QWebEnginePage::InfoMessageLevel:
        return QStringLiteral("info");
    case QWebEnginePage::WarningMessageLevel:
        return QStringLiteral("warning");
    case QWebEnginePage::ErrorMessageLevel:
        return QStringLiteral("error");
    }
    // A level the switch does not name is shown as its number.
    return QString::number(static_cast<int>(level));
}

QString domainText(QWebEngineLoadingInfo::ErrorDomain domain)
{
    switch (domain) {
    case QWebEngineLoadingInfo::NoErrorDomain:
        return QStringLiteral("none");
    case QWebEngineLoadingInfo::InternalErrorDomain:
        return QStringLiteral("internal");
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return QStringLiteral("connection");
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return QStringLiteral("certificate");
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return QStringLiteral("http");
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return QStringLiteral("ftp");
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return QStringLiteral("dns");
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return QStringLiteral("httpStatus");
    }
    return QString::number(static_cast<int>(domain));
}

// Stands in for a window a link asked for: it takes the first address, hands it to the banner
// check on behalf of its opener and goes again.
class NewWindowCatcher : public QWebEnginePage {
public:
    // The page that asked is also the parent, so the catcher cannot outlive it and the raw
    // m_opener stays valid.
    NewWindowCatcher(QWebEngineProfile* profile, SRWebViewPage* opener, QString bannerHost,
        std::shared_ptr<IUrlOpener> urlOpener)
        : QWebEnginePage(profile, opener)
        , m_opener(opener)
        , m_bannerHost(std::move(bannerHost))
        , m_urlOpener(std::move(urlOpener))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // deleteLater waits for the event loop, so more requests can come in before the catcher is
        // gone; only the first main-frame address counts.
        if (!isMainFrame || m_done) {
            return false;
        }
        m_done = true;
        // The check lets an empty address proceed, so it is sorted out here: there is nothing to
        // load.
        if (shouldOverrideUrlLoading(url, m_bannerHost, *m_urlOpener) == BannerNavigation::proceed
            && !url.isEmpty()) {
            m_opener->load(url);
        }
        // The engine is still inside a call on this object, so deleting it at once would pull it
        // away from under its caller.
        deleteLater();
        // Refused whatever the check said, so the catcher itself never loads a page.
        return false;
    }

private:
    SRWebViewPage* m_opener;
    QString m_bannerHost;
    std::shared_ptr<IUrlOpener> m_urlOpener;
    bool m_done = false;
};

} // namespace

// The URL opener must not be null, as each navigation check dereferences it. The signal is
// connected here, before a caller can start the first load, so that load is logged from its start.
SRWebViewPage::SRWebViewPage(
    QWebEngineProfile* profile, QString bannerHost, std::shared_ptr<IUrlOpener> opener, QObject* parent)
    : QWebEnginePage(profile != nullptr ? profile : QWebEngineProfile::defaultProfile(), parent)
    , m_bannerHost(std::move(bannerHost))
    , m_opener(std::move(opener))
{
    connect(this, &QWebEnginePage::loadingChanged, this, &SRWebViewPage::onLoadingChanged);
}

QString SRWebViewPage::platformName()
{
    // On Linux this is the distribution's id, such as "ubuntu", rather than one name for the whole
    // platform.
    return QSysInfo::productType();
}

bool SRWebViewPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool)
{
    // The main-frame flag is left unused, so frames inside the page take the same check. A link
    // meant for outside has already been handed on when this returns false.
    return shouldOverrideUrlLoading(url, m_bannerHost, *m_opener) == BannerNavigation::proceed;
}

void SRWebViewPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int, const QString&)
{
    // Even a page's errors are logged at debug level, with their own level as a word; the source
    // and its line number are dropped.
    debug(QStringLiteral("Webpage::OnConsole ") + levelText(level) + QLatin1Char(' ') + message);
}

QWebEnginePage* SRWebViewPage::createWindow(WebWindowType)
{
    // Returning a page makes the engine send the new window's address to it; with null the window
    // would be refused and its address would not reach the check.
    return new NewWindowCatcher(profile(), this, m_bannerHost, m_opener);
}

void SRWebViewPage::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    const QString url = info.url().toString();
    const QString platform = platformName();
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        debug(QStringLiteral("Webpage::onLoadStart url:") + url + QStringLiteral(" platform:") + platform);
        return;
    }
    // A load that succeeded, was stopped or failed gets this line; only a failed one goes on to an
    // error entry.
    debug(QStringLiteral("Webpage::onLoadStop url:") + url + QStringLiteral(" platform:") + platform);
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus) {
        return;
    }
    // In this domain the error code is the HTTP status, for example 404, so it is logged as such;
    // other failures are logged with their domain's name.
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        Logger().error(LogModule::banner,
            QStringLiteral("Webpage::onReceivedHttpError platform:") + platform + QStringLiteral(" url:")
                + url + QStringLiteral(" status:") + QString::number(info.errorCode())
                + QStringLiteral(" reason:") + info.errorString());
        return;
    }
    Logger().error(LogModule::banner,
        QStringLiteral("Webpage::onReceivedError platform:") + platform + QStringLiteral(" url:") + url
            + QStringLiteral(" type:") + domainText(info.errorDomain()) + QStringLiteral(" description:")
            + info.errorString());
}

} // namespace sonorell
