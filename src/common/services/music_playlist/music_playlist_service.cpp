/*
 * Steps through a playlist of music codes while avoiding those played recently. The position
 * belongs to each service's own playlist, but the history comes from musicPlaylistValues() and is
 * shared by all services. next(), findNextValidMusic() and playMusicForNewLocation() record what
 * they choose, whereas playSceneMusic() bypasses the history. The codes for reset() can be
 * obtained from getPlaylistMusicAliasProductionCodes().
 */
#include "common/services/music_playlist/music_playlist_service.h"

#include "common/constants/defaults.h"
#include "common/entities/local.h"
#include "common/models/situation/situation.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/locsit_music/i_locsit_music_repository.h"

namespace sonorell {

MusicPlaylistService::MusicPlaylistService(std::shared_ptr<IAliasRepository> aliasRepository,
    std::shared_ptr<ILocSitMusicRepository> locSitMusicRepository)
    : m_aliasRepository(std::move(aliasRepository))
    , m_locSitMusicRepository(std::move(locSitMusicRepository))
{
}

// Loading makes the first item current, so with A, B, C a following next() starts by trying B. The
// recent history is kept.
QCoro::Task<void> MusicPlaylistService::reset(QStringList codes)
{
    m_playlist.clear();
    m_playlist.load(std::move(codes));
    co_return;
}

bool MusicPlaylistService::isInHistory(const QString& code)
{
    return musicPlaylistValues().musicHistory.contains(code);
}

bool MusicPlaylistService::recordInHistory(const QString& code)
{
    MusicPlaylistValues& values = musicPlaylistValues();
    if (values.musicHistory.contains(code)) {
        return false;
    }
    // With a length of 3, recording D after A, B, C leaves B, C, D. With a length of 0 the
    // emptiness test keeps removeFirst() off an empty list, and the latest code is still held.
    if (values.musicHistory.size() >= values.musicHistoryLength && !values.musicHistory.isEmpty()) {
        values.musicHistory.removeFirst();
    }
    values.musicHistory.append(code);
    return true;
}

std::optional<QString> MusicPlaylistService::next()
{
    const std::optional<QString> first = m_playlist.next();
    if (!first) {
        return std::nullopt;
    }
    if (recordInHistory(*first)) {
        return first;
    }
    const qsizetype count = m_playlist.items().size();
    // Since the playlist wraps round, this many further steps reach every position once, ending at
    // the one tried first.
    for (qsizetype attempt = 0; attempt < count; ++attempt) {
        std::optional<QString> code = m_playlist.next();
        if (!code) {
            m_playlist.resetToStart();
            code = m_playlist.next();
            if (!code) {
                break;
            }
        }
        if (!isInHistory(*code)) {
            recordInHistory(*code);
            return code;
        }
    }
    // Every code was played recently: the history starts afresh.
    resetMusicHistory();
    m_playlist.resetToStart();
    const std::optional<QString> code = m_playlist.next();
    if (code) {
        recordInHistory(*code);
    }
    return code;
}

// Drops the latest history entry so that next() may offer that code again.
std::optional<QString> MusicPlaylistService::previous()
{
    QStringList& history = musicPlaylistValues().musicHistory;
    if (!history.isEmpty()) {
        history.removeLast();
    }
    return m_playlist.previous();
}

// Unlike next(), this never clears the history: when every code was played recently it gives up
// with nothing.
std::optional<QString> MusicPlaylistService::findNextValidMusic()
{
    const qsizetype steps = m_playlist.items().size() + 1;
    for (qsizetype step = 0; step < steps; ++step) {
        const std::optional<QString> code = m_playlist.next();
        if (!code) {
            return std::nullopt;
        }
        if (recordInHistory(*code)) {
            return code;
        }
    }
    return std::nullopt;
}

void MusicPlaylistService::playMusicForNewLocation(const QString& code)
{
    if (recordInHistory(code)) {
        m_playlist.setCurrent(code);
        return;
    }
    if (const std::optional<QString> valid = findNextValidMusic()) {
        m_playlist.setCurrent(*valid);
    }
}

// Neither reads nor records the history, so a scene's music is made current even if it was played
// a moment ago.
bool MusicPlaylistService::playSceneMusic(const QString& code)
{
    if (!m_playlist.items().contains(code)) {
        return false;
    }
    m_playlist.setCurrent(code);
    return true;
}

// The location must not be null. The arguments are taken by value so that they outlive the
// suspensions.
QCoro::Task<QStringList> MusicPlaylistService::getPlaylistMusicAliasProductionCodes(
    std::shared_ptr<Local> location, Situation situation)
{
    QCoro::Task<std::vector<LocSitMusicMap>> reading = m_locSitMusicRepository->getMusicPlayList(
        location->alias().aliasModel().aliasProductionCode(), situation.id());
    const std::vector<LocSitMusicMap> rows = co_await std::move(reading);
    QStringList codes;
    for (const LocSitMusicMap& row : rows) {
        codes << row.musicAliasProductionCode();
    }
    QCoro::Task<QStringList> filtering = m_aliasRepository->filterOutNotExistMusicAliasProductionCodes(codes);
    QStringList installed = co_await std::move(filtering);
    const qint64 length = musicPlaylistValues().playlistLength;
    // The cut comes after the filter so that music not installed uses up no places: with a length
    // of 3 and five rows, two of them not installed, three codes remain. A negative length counts
    // as 0, as first() accepts no negative count.
    if (installed.size() > length) {
        installed = installed.first(std::max<qint64>(length, 0));
    }
    co_return installed;
}

void MusicPlaylistService::resetMusicHistory()
{
    musicPlaylistValues().musicHistory.clear();
}

} // namespace sonorell
