/*
 * Copies an entry's codes, situation, distance and alias names into a new row, in the order of the
 * row's constructor.
 */
#include "common/models/locsit_music_map/locsit_music_map_mapper.h"

namespace sonorell {

LocSitMusicMapSchema LocSitMusicMapMapper::mapToB(const LocSitMusicMap& entry) const
{
    return LocSitMusicMapSchema(entry.locationAliasProductionCode(), entry.situation(),
        entry.musicAliasProductionCode(), entry.distance(), entry.locationAliasName(),
        entry.musicAliasName());
}

} // namespace sonorell
