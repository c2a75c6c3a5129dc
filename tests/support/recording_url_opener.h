#pragma once

#include "platform/i_url_opener.h"

#include <QStringList>

#include <stdexcept>

namespace sonorell::tests {

// Keeps every address it is asked to open; it can be told to report failure or to raise.
class RecordingUrlOpener : public IUrlOpener {
public:
    bool canOpen(const QUrl&) const override { return openable; }
    bool open(const QUrl& url) override
    {
        opened << url.toString();
        if (raises) {
            throw std::runtime_error("no handler registered");
        }
        return openable;
    }
    bool openCurrentLog() override
    {
        ++logOpenings;
        return openable;
    }
    bool openFolder(const QString& folderPath) override
    {
        openedFolders << folderPath;
        return openable;
    }

    bool openable = true;
    bool raises = false;
    QStringList opened;
    QStringList openedFolders;
    int logOpenings = 0;
};

} // namespace sonorell::tests
