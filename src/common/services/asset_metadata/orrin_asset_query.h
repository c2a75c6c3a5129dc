#pragma once

#include "common/models/asset_variant/asset_variant_type.h"
#include "common/services/asset_metadata/orrin_catalogue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

// The lookups of one catalogue update. It keeps its catalogue alive, so an older query answers
// as before after the service has moved on to a newer one.
class OrrinAssetQuery {
public:
    explicit OrrinAssetQuery(std::shared_ptr<const OrrinCatalogue> catalogue);

    const OrrinAssetVariantMap& assetVariantsById() const { return m_catalogue->variants; }
    const OrrinAliasMap& aliasesById() const { return m_catalogue->aliases; }

    // The variant of the alias with the lowest back-end id among those with that code, inactive
    // ones included; none for an unknown code.
    std::shared_ptr<const OrrinAssetVariant> getAssetVariantFromAliasPC(
        const QString& aliasProductionCode) const;
    // The ids of the variants with that production code, ascending; none for an empty code.
    QList<qint64> variantIdsWithProductionCode(const QString& productionCode) const;
    // The kind of the alias's asset; `unknown` when no alias has that id.
    AssetVariantType getAssetTypeByAliasId(qint64 aliasId) const;
    // The same, none when no alias has that id.
    std::optional<AssetVariantType> findAssetTypeByAliasId(qint64 aliasId) const;

private:
    std::shared_ptr<const OrrinCatalogue> m_catalogue;
    // Built on the first lookup by code: most queries never need it.
    mutable std::optional<QHash<QString, std::shared_ptr<const OrrinAlias>>> m_aliasesByProductionCode;
    // Built on the first lookup of variants by code: the update check asks once per package.
    mutable std::optional<QHash<QString, QList<qint64>>> m_variantIdsByProductionCode;
};

} // namespace sonorell
