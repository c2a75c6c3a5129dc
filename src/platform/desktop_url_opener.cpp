#include "platform/desktop_url_opener.h"

#include "utils/logger/logger.h"

#include <QDesktopServices>

#include <mutex>

namespace sonorell {

namespace {

std::mutex& openerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IUrlOpener>& currentOpener()
{
    static std::shared_ptr<IUrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}

} // namespace

std::shared_ptr<IUrlOpener> urlOpener()
{
    std::lock_guard lock(openerMutex());
    return currentOpener();
}

std::shared_ptr<IUrlOpener> setUrlOpener(std::shared_ptr<IUrlOpener> opener)
{
    std::lock_guard lock(openerMutex());
    std::shared_ptr<IUrlOpener> previous = currentOpener();
    currentOpener() = opener ? std::move(opener) : std::make_shared<DesktopUrlOpener>();
    return previous;
}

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

} // namespace sonorell
