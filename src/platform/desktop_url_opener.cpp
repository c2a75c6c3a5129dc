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

bool DesktopUrlOpener::open(const QUrl& url)
{
    if (!canOpen(url)) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::openCurrentLog()
{
    const QString path = Logger::logPath();
    if (path.isEmpty()) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopUrlOpener::openFolder(const QString& folderPath)
{
    if (folderPath.isEmpty()) {
        return false;
    }
    // False, with "Unable to detect a launcher" in the log, where no file manager is installed.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folderPath));
}

} // namespace sonorell
