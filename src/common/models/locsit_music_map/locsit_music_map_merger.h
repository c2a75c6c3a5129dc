#pragma once

#include "common/models/locsit_music_map/locsit_music_map.h"

#include <QList>

namespace sonorell {

// Merges the entries of the public and the private map files into the table: per location and
// situation pair exactly one map file wins. A private map replaces the public entries of the
// pairs it covers, whatever the priorities, while the switch to prefer private assets is on.
class LocSitMusicMapMerger {
public:
    QList<LocSitMusicMap> merge(
        const QList<LocSitMusicMap>& privateEntries, const QList<LocSitMusicMap>& publicEntries) const;
};

} // namespace sonorell
