#pragma once

#include "platform/i_url_opener.h"

#include <memory>

namespace sonorell {

// Opens web and mail links through the desktop's default handlers, and the program's own log and
// folders.
class DesktopUrlOpener : public IUrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    UrlOpening open(const QUrl& url) override;
    UrlOpening openCurrentLog() override;
    UrlOpening openFolder(const QString& folderPath) override;

    // What the desktop's answer to an opening tells: on Windows the registered program was
    // started; elsewhere only that a launcher was.
    static UrlOpening outcomeOf(bool handedOn);
};

} // namespace sonorell
