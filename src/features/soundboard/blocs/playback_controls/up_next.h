#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sonorell {

// The music that plays next, as the music list shows it. While playing: the playlist item after
// the current one, wrapping round; none when the list is empty or the current item is missing
// from it. Otherwise: the music picked in the list, else the playlist's first item.
std::optional<QString> upNextMusicAliasProductionCode(bool playing, const QStringList& playlistItems,
    const std::optional<QString>& current, const std::optional<QString>& upNextSelection);

} // namespace sonorell
