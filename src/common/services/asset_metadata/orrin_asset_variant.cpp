/*
 * Keeps a variant's links to its aliases as pairs of id and weak pointer, in a vector so that the
 * order of adding survives.
 */
#include "common/services/asset_metadata/orrin_asset_variant.h"

#include "common/services/asset_metadata/orrin_alias.h"

#include <algorithm>

namespace sonorell {

OrrinAssetVariant::OrrinAssetVariant(OrrinAssetVariantReceived received, QString contentHost)
    : OrrinAssetVariantReceived(std::move(received))
    , m_contentHost(std::move(contentHost))
{
}

QList<QPair<qint64, std::shared_ptr<const OrrinAlias>>> OrrinAssetVariant::linkedAliases() const
{
    QList<QPair<qint64, std::shared_ptr<const OrrinAlias>>> result;
    for (const auto& [id, alias] : m_linkedAliases) {
        // An alias whose catalogue is gone is left out together with its id.
        if (auto linked = alias.lock()) {
            result.append({ id, std::move(linked) });
        }
    }
    return result;
}

void OrrinAssetVariant::addLinkedAlias(qint64 aliasId, const std::shared_ptr<const OrrinAlias>& alias)
{
    // A repeated id keeps its first place, as a map keyed by id would.
    const bool known = std::any_of(m_linkedAliases.begin(), m_linkedAliases.end(),
        [aliasId](const auto& entry) { return entry.first == aliasId; });
    // For the alias ids 5, 3, 5 the vector ends up with 5 and 3.
    if (!known) {
        m_linkedAliases.emplace_back(aliasId, alias);
    }
}

} // namespace sonorell
