#pragma once

#include "common/models/asset_variant/asset_variant.h"

#include <QString>

#include <optional>

namespace sonorell {

// The installed variant of a map package. A private map has neither back-end id nor hash.
class LocSitMusicMapAsset : public AssetVariant {
public:
    LocSitMusicMapAsset(std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, QString productionCode, QString variantName,
        QString assetName);

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::srmap; }
    std::optional<qint64> orrinAssetVariantId() const override { return m_orrinAssetVariantId; }
    std::optional<QString> orrinAssetVariantProductionCode() const override { return m_productionCode; }
    std::optional<QString> orrinAssetVariantHash() const override { return m_orrinAssetVariantHash; }
    // Map packages carry no UUID of their own.
    std::optional<UuidValue> id() const override { return std::nullopt; }

    const QString& productionCode() const { return m_productionCode; }
    const QString& variantName() const { return m_variantName; }
    const QString& assetName() const { return m_assetName; }

    // The same asset with the hash "dirty", so that the next content update sees a changed hash
    // and rebuilds the table: stored for a public map after a private one was installed, and for
    // a downloaded map until the table holds its rows.
    LocSitMusicMapAsset copyWith() const;
    bool isDirty() const;

    bool operator==(const LocSitMusicMapAsset& other) const;

private:
    std::optional<qint64> m_orrinAssetVariantId;
    std::optional<QString> m_orrinAssetVariantHash;
    QString m_productionCode;
    QString m_variantName;
    QString m_assetName;
};

} // namespace sonorell
