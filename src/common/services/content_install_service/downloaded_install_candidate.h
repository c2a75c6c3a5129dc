#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/alias_model.h"
#include "common/models/avdl/asset_variant_download_link.h"
#include "common/services/content_install_service/install_result.h"

#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

struct DownloadCompleted;

// One package to install. Mutable and compared by identity: the install queue keys its tasks by
// the shared object and records the outcome of each attempt on it.
class DownloadedInstallCandidate {
public:
    DownloadedInstallCandidate(std::optional<AliasModel> aliasModel,
        std::optional<AssetVariantDownloadLink> downloadLink, QString filePath)
        : aliasModel(std::move(aliasModel))
        , downloadLink(std::move(downloadLink))
        , filePath(std::move(filePath))
    {
    }

    DownloadedInstallCandidate(const DownloadedInstallCandidate&) = delete;
    DownloadedInstallCandidate& operator=(const DownloadedInstallCandidate&) = delete;

    // From a completed download: its alias, link and file, result unknown, no alias yet.
    static std::shared_ptr<DownloadedInstallCandidate> fromDownloaded(const DownloadCompleted& task);

    // Required for a download install; absent for a private import.
    std::optional<AliasModel> aliasModel;
    std::optional<AssetVariantDownloadLink> downloadLink;
    // The zip package (for private imports also a folder).
    QString filePath;
    InstallResult result = InstallResult::unknown;
    // Set by the last successful attempt.
    std::optional<Alias> alias;
};

using DownloadedInstallCandidates = QList<std::shared_ptr<DownloadedInstallCandidate>>;

} // namespace sonorell
