#pragma once

#include "common/models/alias/alias.h"
#include "common/services/download/download_candidate.h"

#include <QList>

namespace sonorell {

// What a content update downloads and deletes. Shared by the steps of an update: later steps
// reorder the candidates and replace the aliases to delete in place.
struct AssetSyncPlan {
    DownloadCandidates downloadCandidates;
    // The sum of the candidates' package sizes.
    qint64 totalBytes = 0;
    QList<Alias> aliasesToDelete;
};

} // namespace sonorell
