#pragma once

#include "platform/i_url_opener.h"

#include <QStringList>

#include <stdexcept>

namespace sonorell::tests {

// Keeps every address it is asked to open; it can be told to report failure, a hand-over to a
// launcher that cannot tell whether anything opened, or to raise.
class RecordingUrlOpener : public IUrlOpener {
public:
    bool canOpen(const QUrl&) const override { return openable; }
    UrlOpening open(const QUrl& url) override
    {
        opened << url.toString();
        if (raises) {
            throw std::runtime_error("no handler registered");
        }
        return outcome();
    }
    UrlOpening openCurrentLog() override
    {
        ++logOpenings;
        return outcome();
    }
    UrlOpening openFolder(const QString& folderPath) override
    {
        openedFolders << folderPath;
        return outcome();
    }
    UrlOpening outcome() const
    {
        return !openable || !launches ? UrlOpening::refused
            : confirms                ? UrlOpening::opened
                                      : UrlOpening::handedOn;
    }

    // Whether the address passes the check before any opening.
    bool openable = true;
    // Whether anything on the system took it, and whether that shows it opened.
    bool launches = true;
    bool confirms = true;
    bool raises = false;
    QStringList opened;
    QStringList openedFolders;
    int logOpenings = 0;
};

} // namespace sonorell::tests
