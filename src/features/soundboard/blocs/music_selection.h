#pragma once

#include "common/models/situation/situation.h"

#include <QString>

#include <map>
#include <memory>

namespace sonorell {

class Music;

// The music chosen for each situation, keyed by the situation's id. Immutable: every change makes
// a new selection, and two selections are equal only when they are the same one, so that each new
// selection reaches the listeners even when it names the same music.
class MusicSelection {
public:
    static constexpr const char* kTypeName = "MusicSelection";

    static MusicSelection empty();

    // This selection with the situation mapped to the music (null for no music).
    MusicSelection withMusicForSituation(std::shared_ptr<Music> music, const Situation& situation) const;
    // Null when the situation has no music.
    std::shared_ptr<Music> musicForSituation(const Situation& situation) const;

    QString toString() const;

    bool operator==(const MusicSelection& other) const { return m_entries == other.m_entries; }

private:
    using Entries = std::map<QString, std::shared_ptr<Music>>;

    explicit MusicSelection(std::shared_ptr<const Entries> entries);

    std::shared_ptr<const Entries> m_entries;
};

} // namespace sonorell
