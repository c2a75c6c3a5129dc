#pragma once

#include <QString>
#include <QUrl>

namespace sonorell {

// What the media controls show as the current item.
struct MediaItem {
    QString id;
    QString title;
    QString album;
    // Empty when the item has no picture.
    QUrl artUri;
    bool playable = false;

    bool operator==(const MediaItem&) const = default;
};

} // namespace sonorell
