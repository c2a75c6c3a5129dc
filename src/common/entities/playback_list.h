#pragma once

#include <QList>

#include <memory>

namespace sonorell {

class KesaPagePlayback;

// The playbacks of an entity that plays its one page again on each selection: the current one
// and every one not destroyed yet. The selection code adds them; the owner destroys each once
// the engine reported it stopped, and only then takes it out of the list.
class PlaybackList {
public:
    const std::shared_ptr<KesaPagePlayback>& playback() const { return m_playback; }
    void setPlayback(std::shared_ptr<KesaPagePlayback> playback) { m_playback = std::move(playback); }
    QList<std::shared_ptr<KesaPagePlayback>>& playbacks() { return m_playbacks; }
    const QList<std::shared_ptr<KesaPagePlayback>>& playbacks() const { return m_playbacks; }

protected:
    PlaybackList() = default;
    ~PlaybackList() = default;
    // An owner of playbacks is not copied: the copies would destroy them twice.
    PlaybackList(const PlaybackList&) = delete;
    PlaybackList& operator=(const PlaybackList&) = delete;

    std::shared_ptr<KesaPagePlayback> m_playback;
    QList<std::shared_ptr<KesaPagePlayback>> m_playbacks;
};

} // namespace sonorell
