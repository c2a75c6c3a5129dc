/*
 * Pairs an alias model with a variant that may be null: tags and type come from the model, the
 * hash from the variant, and each use of the variant is guarded.
 */
#include "common/models/alias/alias.h"

#include "common/models/universe/universe.h"

namespace sonorell {

Alias::Alias(AliasModel aliasModel, std::shared_ptr<const AssetVariant> assetVariant)
    : m_aliasModel(std::move(aliasModel))
    , m_assetVariant(std::move(assetVariant))
{
}

Universe Alias::universe() const
{
    return Universe({ .tagsAsStrings = m_aliasModel.tags(), .reportMissingUniverseTag = false });
}

Alias Alias::copyWith(std::shared_ptr<const AssetVariant> assetVariant) const
{
    // Hands the model its own type text again, so only the variant is exchanged.
    return Alias(m_aliasModel.copyWith(m_aliasModel.assetTypeAsString()), std::move(assetVariant));
}

std::optional<QString> Alias::assetVariantHash() const
{
    return m_assetVariant ? m_assetVariant->orrinAssetVariantHash() : std::nullopt;
}

QString Alias::toString() const
{
    return QStringLiteral("Alias:") + m_aliasModel.toString() + QStringLiteral(",\n     AV:")
        + (m_assetVariant ? m_assetVariant->toString() : QStringLiteral("null"));
}

} // namespace sonorell
