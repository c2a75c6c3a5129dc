/*
 * Finds differences between page location lists by UUID alone, ignoring whatever else a location
 * holds.
 */
#include "common/repositories/asset_metadata/page_location_set.h"

namespace sonorell::PageLocationSet {

QSet<QUuid> uuids(const QList<KesaPageLocation>& locations)
{
    QSet<QUuid> result;
    for (const KesaPageLocation& location : locations) {
        result.insert(location.uuid);
    }
    return result;
}

// Duplicates in `locations` survive, since only `others` becomes a set: [A, A, B] against [B]
// gives [A, A].
QList<KesaPageLocation> missingFrom(
    const QList<KesaPageLocation>& locations, const QList<KesaPageLocation>& others)
{
    const QSet<QUuid> known = uuids(others);
    QList<KesaPageLocation> result;
    for (const KesaPageLocation& location : locations) {
        if (!known.contains(location.uuid)) {
            result.append(location);
        }
    }
    return result;
}

} // namespace sonorell::PageLocationSet
