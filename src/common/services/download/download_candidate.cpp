/*
 * Ties an owned alias and its download link to the catalogue entry that describes the package. The
 * constructor resolves that entry once through catalogueAlias(), so size() can read from it later
 * without another lookup. A candidate that exists therefore has a catalogue alias, though that
 * alias may lack a variant.
 */
#include "common/services/download/download_candidate.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/asset_metadata/orrin_alias.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/asset_metadata/orrin_asset_variant.h"
#include "common/utils/text_forms.h"
#include "utils/contracts.h"

#include <algorithm>

namespace sonorell {

namespace {

std::shared_ptr<const OrrinAlias> catalogueAlias(const AliasModel& alias, const OrrinAssetQuery* query)
{
    // Three cases leave this null and end in the same exception: no query, an alias without a
    // back-end id, and an id the catalogue does not hold.
    std::shared_ptr<const OrrinAlias> found;
    if (query != nullptr && alias.orrinAliasId()) {
        const auto entry = query->aliasesById().find(*alias.orrinAliasId());
        if (entry != query->aliasesById().end()) {
            found = entry->second;
        }
    }
    Contracts::assertThat(found != nullptr, alias.toString());
    if (!found) {
        throw SRException(QStringLiteral("No catalogue alias for download candidate: ") + alias.toString());
    }
    return found;
}

} // namespace

// The lookup reads m_alias and m_query, not the parameters, which are moved from by then. It
// relies on m_orrinAlias being declared after both members.
DownloadCandidate::DownloadCandidate(AliasModel alias, AssetVariantDownloadLink downloadLink,
    DownloadReason reason, std::shared_ptr<const OrrinAssetQuery> query, qint64 priority)
    : m_alias(std::move(alias))
    , m_downloadLink(std::move(downloadLink))
    , m_reason(reason)
    , m_priority(priority)
    , m_query(std::move(query))
    , m_orrinAlias(catalogueAlias(m_alias, m_query.get()))
{
}

qint64 DownloadCandidate::size() const
{
    // Without a variant the size is 0, so such a candidate adds nothing to a download total.
    const auto variant = m_orrinAlias->assetVariant();
    return variant ? variant->size() : 0;
}

QList<std::shared_ptr<DownloadCandidate>> DownloadCandidate::sortByPriority(
    QList<std::shared_ptr<DownloadCandidate>> list)
{
    std::stable_sort(
        list.begin(), list.end(), [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
    return list;
}

QString DownloadCandidate::toString() const
{
    return QStringLiteral("  - Alias     : ") + m_alias.toString() + QStringLiteral("\n  - AVDL      : ")
        + m_downloadLink.toString() + QStringLiteral("\n  - DL-Reason : ") + textForm(m_reason)
        + QStringLiteral("\n  - Priority  : ") + QString::number(m_priority)
        + QStringLiteral("\n  -------------------------");
}

} // namespace sonorell
