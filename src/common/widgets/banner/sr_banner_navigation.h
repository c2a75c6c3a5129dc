#pragma once

#include <QString>
#include <QUrl>

namespace sonorell {

class IUrlOpener;

enum class BannerNavigation { proceed, cancel };

// Whether a navigation inside the banner view goes ahead there. Pages of the banner host stay in
// the view; web, mail and phone links elsewhere open in the system's application instead. A
// remote page must never reach local files or the program's resources, so "file" and "qrc"
// addresses are blocked.
BannerNavigation shouldOverrideUrlLoading(const QUrl& url, const QString& bannerHost, IUrlOpener& opener);

} // namespace sonorell
