/*
 * Writes the playlist template's log lines, so that its header needs no logger.
 */
#include "common/services/music_playlist/playlist.h"

#include "utils/logger/logger.h"

namespace sonorell::playlist_detail {

void log(const QString& text)
{
    Logger().at(Playlist<QString>::kTypeName).log(text);
}

} // namespace sonorell::playlist_detail
