#pragma once

#include "common/services/music_playlist/playlist.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IAliasRepository;
class ILocSitMusicRepository;
class Local;
class Situation;

// The soundboard's playlist: the installed music that the map lists for a location and situation,
// stepped through so that music of the process-wide recent history does not come back too soon.
class MusicPlaylistService {
public:
    static constexpr const char* kTypeName = "MusicPlaylistService";

    MusicPlaylistService(std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<ILocSitMusicRepository> locSitMusicRepository);

    std::optional<QString> current() const { return m_playlist.current(); }
    const QStringList& currentPlaylistItems() const { return m_playlist.items(); }

    QCoro::Task<void> reset(QStringList codes);
    void clear() { m_playlist.clear(); }

    // The next code that is not in the recent history; when every one is, the history starts
    // afresh. Nothing for an empty playlist.
    std::optional<QString> next();
    // Steps back; the code stepped to is not recorded.
    std::optional<QString> previous();
    // False, changing nothing, for a code the playlist does not hold.
    bool playSceneMusic(const QString& code);
    // The code itself unless it is in the recent history, else the next one that is not.
    void playMusicForNewLocation(const QString& code);
    std::optional<QString> findNextValidMusic();

    // The map's music for the pair, in map order, of installed music only, cut to the
    // configured playlist length.
    QCoro::Task<QStringList> getPlaylistMusicAliasProductionCodes(
        std::shared_ptr<Local> location, Situation situation);

    static void resetMusicHistory();

private:
    // False when the code is in the history already; otherwise it is appended, the oldest
    // forgotten when the history is full.
    static bool recordInHistory(const QString& code);
    static bool isInHistory(const QString& code);

    Playlist<QString> m_playlist;
    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::shared_ptr<ILocSitMusicRepository> m_locSitMusicRepository;
};

} // namespace sonorell
