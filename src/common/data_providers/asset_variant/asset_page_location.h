#pragma once

#include "engine_binding/model/kesa_page_location.h"

#include <QList>
#include <QString>

#include <vector>

namespace sonorell {

class StoredAssetVariant;

namespace AssetPageLocation {

// The engine page of an installed variant: "<folder>/<assetName>.kesamodel" relative to the
// content folder (the folder is the record's id, with "private/" in front for a variant without
// back-end id) and the page's UUID. The engine opens the path below its resources folder, so a
// record whose id is no asset id or whose asset name is no plain file name raises
// UnsafePathException.
KesaPageLocation of(const StoredAssetVariant& record, const QString& pageUuid);

// One page location per page of a location or sound (elements with a pageUuid), in list order;
// all share the record's path.
template <typename Page>
QList<KesaPageLocation> ofPages(const StoredAssetVariant& record, const std::vector<Page>& pages)
{
    QList<KesaPageLocation> locations;
    for (const Page& page : pages) {
        locations.append(of(record, page.pageUuid()));
    }
    return locations;
}

} // namespace AssetPageLocation

} // namespace sonorell
