#pragma once

#include "platform/i_url_opener.h"

#include <memory>

namespace sonorell {

// Opens web and mail links through the desktop's default handlers, and the program's own log.
class DesktopUrlOpener : public IUrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url) override;
    bool openCurrentLog() override;
};

// The opener the program uses, the desktop's unless one was set; tests set a recorder and give
// back the previous one when done.
std::shared_ptr<IUrlOpener> urlOpener();
std::shared_ptr<IUrlOpener> setUrlOpener(std::shared_ptr<IUrlOpener> opener);

} // namespace sonorell
