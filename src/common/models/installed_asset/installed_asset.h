#pragma once

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/models/asset_variant/asset_variant.h"
#include "common/utils/uuid_value.h"

#include <QString>

#include <optional>

namespace sonorell {

// What every installed asset kind holds beside its own content. A variant read from a document
// has no back-end id, hash or asset name yet; the installer adds them.
struct AssetVariantFields {
    UuidValue id;
    std::optional<qint64> orrinAssetVariantId;
    std::optional<QString> orrinAssetVariantHash;
    std::optional<QString> orrinAssetVariantProductionCode;
    std::optional<QString> assetName;

    // The fields with each given value in place of the old one; nothing given clears anything.
    AssetVariantFields withInstallData(std::optional<UuidValue> newId, std::optional<QString> newAssetName,
        std::optional<QString> newHash, std::optional<qint64> newVariantId) const;

    bool operator==(const AssetVariantFields&) const = default;
};

// The base of the installed asset kinds (Kind is the kind's own class): the shared fields, the
// members of AssetVariant they answer, and copyWith. Immutable.
template <typename Kind> class InstalledAsset : public AssetVariant {
public:
    // Always present for an installed asset.
    std::optional<UuidValue> id() const override { return m_variant.id; }
    std::optional<qint64> orrinAssetVariantId() const override { return m_variant.orrinAssetVariantId; }
    std::optional<QString> orrinAssetVariantHash() const override { return m_variant.orrinAssetVariantHash; }
    std::optional<QString> orrinAssetVariantProductionCode() const override
    {
        return m_variant.orrinAssetVariantProductionCode;
    }
    // The asset document's file name without extension; required for storing.
    const std::optional<QString>& assetName() const { return m_variant.assetName; }
    const AssetVariantFields& variantFields() const { return m_variant; }

    // A copy with what the installer knows. An argument left out (or none) keeps the old value, so
    // no field can be cleared this way; the content itself is always kept.
    Kind copyWith(std::optional<UuidValue> id = std::nullopt, std::optional<QString> assetName = std::nullopt,
        std::optional<QString> orrinAssetVariantHash = std::nullopt,
        std::optional<qint64> orrinAssetVariantId = std::nullopt) const
    {
        Kind copy(static_cast<const Kind&>(*this));
        static_cast<InstalledAsset&>(copy).m_variant = m_variant.withInstallData(
            std::move(id), std::move(assetName), std::move(orrinAssetVariantHash), orrinAssetVariantId);
        return copy;
    }

    friend bool operator==(const InstalledAsset& a, const InstalledAsset& b)
    {
        return a.m_variant == b.m_variant;
    }

protected:
    explicit InstalledAsset(AssetVariantFields variant)
        : m_variant(std::move(variant))
    {
    }

private:
    AssetVariantFields m_variant;
};

// The asset name that a stored asset requires. Mappers call it before anything else, so an asset
// the installer has not named yet is never half-mapped.
template <typename Kind> const QString& requireAssetName(const InstalledAsset<Kind>& asset)
{
    if (!asset.assetName()) {
        throw AssetNameEmptyException();
    }
    return *asset.assetName();
}

} // namespace sonorell
