#pragma once

#include "common/models/locsit_music_map/locsit_music_map.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"

namespace sonorell {

// Entry to stored row only: the data provider builds entries from rows itself, and the row
// keeps neither priority nor variant name, since the table holds merged entries.
class LocSitMusicMapMapper {
public:
    LocSitMusicMapSchema mapToB(const LocSitMusicMap& entry) const;
};

} // namespace sonorell
