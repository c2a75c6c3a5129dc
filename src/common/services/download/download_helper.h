/*
 * Declares stateless helpers that total the package sizes of a change detection and log what went
 * into it and what came out.
 */
#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/alias_model.h"
#include "common/models/avdl/asset_variant_download_link.h"
#include "common/services/download/download_candidate.h"

#include <QList>

#include <vector>

namespace sonorell {

// Sums and log summaries of a change detection.
class DownloadHelper {
public:
    // In bytes; 0 for an empty list.
    static qint64 collectDownloadPackageSizes(const DownloadCandidates& candidates);

    static void logDownloadData(const QList<AliasModel>& ownedAliases,
        const QList<AssetVariantDownloadLink>& links, const std::vector<Alias>& installedAliases);
    // Expects totalBytes to be the sum for these same candidates.
    static void logCalculatedChangeResults(
        const DownloadCandidates& candidates, qint64 totalBytes, const QList<Alias>& aliasesToDelete);
};

} // namespace sonorell
