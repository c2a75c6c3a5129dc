/*
 * Builds, prints and hashes the key that stands for a location and situation pair.
 */
#include "common/models/locsit_music_map/locsit_index.h"

#include "common/models/locsit_music_map/locsit_music_map.h"

namespace sonorell {

LocSitIndex LocSitIndex::of(const LocSitMusicMap& entry)
{
    return { entry.locationAliasProductionCode(), entry.situation() };
}

QString LocSitIndex::toString() const
{
    return QStringLiteral("LocSitIndex{locationAliasProductionCode: ") + locationAliasProductionCode
        + QStringLiteral(", situation: ") + situation + QLatin1Char('}');
}

size_t qHash(const LocSitIndex& index, size_t seed) noexcept
{
    // Covers the same two fields that equality compares, so equal keys hash alike, as QHash and
    // QSet require.
    return qHashMulti(seed, index.locationAliasProductionCode, index.situation);
}

} // namespace sonorell
