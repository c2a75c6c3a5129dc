#pragma once

#include <QString>
#include <QWebEnginePage>

#include <memory>

class QWebEngineLoadingInfo;

namespace sonorell {

class IUrlOpener;

// The banner view's page: every navigation passes the banner check, new windows never open
// (their address takes the same check), and loads and console messages are logged.
class SRWebViewPage : public QWebEnginePage {
    Q_OBJECT

public:
    // Without a profile, the process's default one (kept in memory only).
    SRWebViewPage(QWebEngineProfile* profile, QString bannerHost, std::shared_ptr<IUrlOpener> opener,
        QObject* parent = nullptr);

    static QString platformName();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
        const QString& sourceId) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);

    QString m_bannerHost;
    std::shared_ptr<IUrlOpener> m_opener;
};

} // namespace sonorell
