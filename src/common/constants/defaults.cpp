/*
 * Hands out the shuffle periods and the shared playlist values as local statics, built on first
 * use.
 */
#include "common/constants/defaults.h"

namespace sonorell {

const ShuffleDurations& PlaybackDefaults::shuffleDurations()
{
    static const ShuffleDurations durations { { QStringLiteral("relaxed"), 900 },
        { QStringLiteral("sinister"), 600 }, { QStringLiteral("mystical"), 600 },
        { QStringLiteral("combat"), 300 } };
    return durations;
}

MusicPlaylistValues& musicPlaylistValues()
{
    static MusicPlaylistValues values;
    return values;
}

void resetMusicPlaylistValuesForTesting()
{
    // Assigns into the existing object, so references obtained earlier see the start values too.
    musicPlaylistValues() = MusicPlaylistValues();
}

} // namespace sonorell
