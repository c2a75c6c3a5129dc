#pragma once

#include "engine_binding/model/kesa_page_location.h"

#include <QList>
#include <QSet>
#include <QUuid>

namespace sonorell::PageLocationSet {

// The page locations' UUIDs: the repositories tell locations apart by page alone.
QSet<QUuid> uuids(const QList<KesaPageLocation>& locations);

// The locations whose page is not among `others`, in their order.
QList<KesaPageLocation> missingFrom(
    const QList<KesaPageLocation>& locations, const QList<KesaPageLocation>& others);

} // namespace sonorell::PageLocationSet
