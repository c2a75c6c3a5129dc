#pragma once

#include "common/models/alias/alias_model.h"
#include "common/models/avdl/asset_variant_download_link.h"
#include "common/services/download/download_reason.h"

#include <QList>
#include <QString>

#include <memory>

namespace sonorell {

class OrrinAlias;
class OrrinAssetQuery;

// One package to download. Candidates are compared by identity and passed around shared; only
// the reason may change once one is made.
class DownloadCandidate {
public:
    static constexpr const char* kTypeName = "DownloadCandidate";

    // Looks the catalogue alias of the alias's back-end id up in the query; a missing one is a
    // contract violation and then fails the construction (SRException).
    DownloadCandidate(AliasModel alias, AssetVariantDownloadLink downloadLink, DownloadReason reason,
        std::shared_ptr<const OrrinAssetQuery> query, qint64 priority = 0);

    DownloadCandidate(const DownloadCandidate&) = delete;
    DownloadCandidate& operator=(const DownloadCandidate&) = delete;

    const AliasModel& alias() const { return m_alias; }
    const AssetVariantDownloadLink& downloadLink() const { return m_downloadLink; }
    DownloadReason reason() const { return m_reason; }
    void setReason(DownloadReason reason) { m_reason = reason; }
    qint64 priority() const { return m_priority; }
    const std::shared_ptr<const OrrinAlias>& orrinAlias() const { return m_orrinAlias; }
    // The package size in bytes, from the catalogue variant.
    qint64 size() const;

    // The same candidates, highest priority first; equal priorities keep their order.
    static QList<std::shared_ptr<DownloadCandidate>> sortByPriority(
        QList<std::shared_ptr<DownloadCandidate>> list);

    // Several lines, for logs.
    QString toString() const;

private:
    AliasModel m_alias;
    AssetVariantDownloadLink m_downloadLink;
    DownloadReason m_reason;
    qint64 m_priority;
    // Keeps the catalogue of the catalogue alias alive with it.
    std::shared_ptr<const OrrinAssetQuery> m_query;
    std::shared_ptr<const OrrinAlias> m_orrinAlias;
};

using DownloadCandidates = QList<std::shared_ptr<DownloadCandidate>>;

} // namespace sonorell
