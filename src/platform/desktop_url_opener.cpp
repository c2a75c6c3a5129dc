#include "platform/desktop_url_opener.h"

#include "utils/logger/logger.h"

#include <QDesktopServices>

namespace sonorell {

bool DesktopUrlOpener::canOpen(const QUrl& url) const
{
    // Only links a browser or mail program handles: a file or custom scheme from a document
    // could start a local program.
    if (!url.isValid() || url.isRelative()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) {
        return !url.path().isEmpty();
    }
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

UrlOpening DesktopUrlOpener::outcomeOf(bool handedOn)
{
    if (!handedOn) {
        return UrlOpening::refused;
    }
#ifdef Q_OS_WIN
    // The shell starts the program registered for the address, or fails.
    return UrlOpening::opened;
#else
    // xdg-open is started, and the answer given, whether or not a program can open the address.
    return UrlOpening::handedOn;
#endif
}

UrlOpening DesktopUrlOpener::open(const QUrl& url)
{
    if (!canOpen(url)) {
        return UrlOpening::refused;
    }
    return outcomeOf(QDesktopServices::openUrl(url));
}

UrlOpening DesktopUrlOpener::openCurrentLog()
{
    const QString path = Logger::logPath();
    if (path.isEmpty()) {
        return UrlOpening::refused;
    }
    return outcomeOf(QDesktopServices::openUrl(QUrl::fromLocalFile(path)));
}

UrlOpening DesktopUrlOpener::openFolder(const QString& folderPath)
{
    if (folderPath.isEmpty()) {
        return UrlOpening::refused;
    }
    // Refused, with "Unable to detect a launcher" in the log, where no file manager is installed.
    return outcomeOf(QDesktopServices::openUrl(QUrl::fromLocalFile(folderPath)));
}

} // namespace sonorell
