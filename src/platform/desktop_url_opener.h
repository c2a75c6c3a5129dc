#pragma once

#include "platform/i_url_opener.h"

#include <memory>

namespace sonorell {

// Opens web and mail links through the desktop's default handlers, and the program's own log and
// folders.
class DesktopUrlOpener : public IUrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url) override;
    bool openCurrentLog() override;
    bool openFolder(const QString& folderPath) override;
};

} // namespace sonorell
