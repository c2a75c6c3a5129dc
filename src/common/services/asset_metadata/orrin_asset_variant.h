#pragma once

#include "common/services/backend_client/orrin_asset_variant_received.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace sonorell {

class OrrinAlias;
class OrrinAsset;

// A catalogue variant, printed like the received record. Its links to aliases and to its asset
// do not own (see OrrinAsset).
class OrrinAssetVariant : public OrrinAssetVariantReceived {
public:
    // contentHost: where the variant's package lies, "https://<host>/<hash>".
    OrrinAssetVariant(OrrinAssetVariantReceived received, QString contentHost);

    // Those of aliasIds that the catalogue knows, in the order of aliasIds.
    QList<QPair<qint64, std::shared_ptr<const OrrinAlias>>> linkedAliases() const;
    void addLinkedAlias(qint64 aliasId, const std::shared_ptr<const OrrinAlias>& alias);

    std::shared_ptr<const OrrinAsset> asset() const { return m_asset.lock(); }
    void setAsset(const std::shared_ptr<const OrrinAsset>& asset) { m_asset = asset; }

    const QString& contentHost() const { return m_contentHost; }

private:
    std::vector<std::pair<qint64, std::weak_ptr<const OrrinAlias>>> m_linkedAliases;
    std::weak_ptr<const OrrinAsset> m_asset;
    QString m_contentHost;
};

} // namespace sonorell
