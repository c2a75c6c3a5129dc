#pragma once

#include "platform/url_opening.h"

#include <QUrl>

namespace sonorell {

// Opens links in the system's browser or the application registered for them; tests record.
class IUrlOpener {
public:
    static constexpr const char* kTypeName = "IUrlOpener";

    virtual ~IUrlOpener() = default;
    // Whether the platform has a way to open the address.
    virtual bool canOpen(const QUrl& url) const = 0;
    // Refused when the platform could not hand the address on.
    virtual UrlOpening open(const QUrl& url) = 0;
    // Opens the log file this run writes, with the application registered for it. No address
    // comes from outside: file links stay refused by `open`.
    virtual UrlOpening openCurrentLog() = 0;
    // Opens a folder of the program's own in the file manager; refused when no application took
    // it. A caller-made local path only, as for the log.
    virtual UrlOpening openFolder(const QString& folderPath) = 0;
};

} // namespace sonorell
