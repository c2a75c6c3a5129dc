#pragma once

#include "common/models/locsit_music_map/locsit_music_map.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace sonorell {

// The music-map rows one install run has read, by map, in the order the maps first came;
// a map read again in the same run replaces its rows in place.
class MapRunEntries {
public:
    using Entry = std::pair<QString, QList<LocSitMusicMap>>;

    void set(const QString& key, QList<LocSitMusicMap> rows)
    {
        const auto found = std::find_if(
            m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.first == key; });
        if (found != m_entries.end()) {
            found->second = std::move(rows);
        } else {
            m_entries.emplace_back(key, std::move(rows));
        }
    }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

} // namespace sonorell
