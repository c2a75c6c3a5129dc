#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace sonorell {

// Shuffle periods in seconds by situation id, in the order they were given; an id occurs once.
using ShuffleDurations = QList<QPair<QString, qint64>>;

// The built-in playback configuration: what a configuration without a playback block gets, what
// the stored configuration's gaps are filled with, and the declared defaults of its schema.
// Durations and intervals in milliseconds.
namespace PlaybackDefaults {

inline constexpr qint64 decisiveTransitionsDuration = 4000;
inline constexpr qint64 indecisiveTransitionsDuration = 15000;
inline constexpr qint64 smoothingDuration = 2000;
inline constexpr qint64 smoothingInterval = 50;
inline constexpr qint64 stackVolumeDuration = 2000;
inline constexpr qint64 stackVolumeInterval = 500;
inline constexpr qint64 maxAmountLocals = 3;
inline constexpr qint64 maxAmountMusic = 2;

// "relaxed" 900, "sinister" 600, "mystical" 600, "combat" 300.
const ShuffleDurations& shuffleDurations();

} // namespace PlaybackDefaults

// The music playlist's process-wide values. The configuration repository replaces each length
// with a loaded configuration's value when that is greater than 0; the playlist reads them and
// keeps the history. UI event loop only.
struct MusicPlaylistValues {
    // Recently played music alias production codes, oldest first.
    QStringList musicHistory;
    qint64 musicHistoryLength = 3;
    qint64 playlistLength = 5;
};

MusicPlaylistValues& musicPlaylistValues();
// Back to an empty history and the start lengths; tests only.
void resetMusicPlaylistValuesForTesting();

} // namespace sonorell
