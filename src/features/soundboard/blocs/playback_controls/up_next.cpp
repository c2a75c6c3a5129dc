/*
 * Chooses the upcoming music from the play state, the playlist and the user's pick, which counts
 * only while not playing.
 */
#include "features/soundboard/blocs/playback_controls/up_next.h"

namespace sonorell {

std::optional<QString> upNextMusicAliasProductionCode(bool playing, const QStringList& playlistItems,
    const std::optional<QString>& current, const std::optional<QString>& upNextSelection)
{
    if (playing) {
        if (playlistItems.isEmpty() || !current) {
            return std::nullopt;
        }
        const qsizetype index = playlistItems.indexOf(*current);
        if (index < 0) {
            return std::nullopt;
        }
        // With three items, index 2 gives (2 + 1) % 3 = 0, the first; a single item follows
        // itself.
        return playlistItems.at((index + 1) % playlistItems.size());
    }
    if (upNextSelection) {
        return upNextSelection;
    }
    if (playlistItems.isEmpty()) {
        return std::nullopt;
    }
    return playlistItems.first();
}

} // namespace sonorell
