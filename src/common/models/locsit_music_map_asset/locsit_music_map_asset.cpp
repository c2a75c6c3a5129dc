/*
 * Holds the installed map variant and marks it for a rebuild by replacing its hash with a fixed
 * text.
 */
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"

namespace sonorell {

LocSitMusicMapAsset::LocSitMusicMapAsset(std::optional<qint64> orrinAssetVariantId,
    std::optional<QString> orrinAssetVariantHash, QString productionCode, QString variantName,
    QString assetName)
    : m_orrinAssetVariantId(orrinAssetVariantId)
    , m_orrinAssetVariantHash(std::move(orrinAssetVariantHash))
    , m_productionCode(std::move(productionCode))
    , m_variantName(std::move(variantName))
    , m_assetName(std::move(assetName))
{
}

namespace {

// Shared by copyWith() and isDirty(), so the mark written and the mark tested cannot drift apart.
const QString kDirtyHash = QStringLiteral("dirty");

} // namespace

LocSitMusicMapAsset LocSitMusicMapAsset::copyWith() const
{
    LocSitMusicMapAsset copy = *this;
    // The former hash is lost in the copy, and an asset that had none gets one.
    copy.m_orrinAssetVariantHash = kDirtyHash;
    return copy;
}

bool LocSitMusicMapAsset::isDirty() const
{
    // A missing hash never equals the mark, so an unmarked private map is not dirty.
    return m_orrinAssetVariantHash == kDirtyHash;
}

bool LocSitMusicMapAsset::operator==(const LocSitMusicMapAsset& other) const
{
    return m_orrinAssetVariantId == other.m_orrinAssetVariantId
        && m_orrinAssetVariantHash == other.m_orrinAssetVariantHash
        && m_productionCode == other.m_productionCode && m_variantName == other.m_variantName
        && m_assetName == other.m_assetName;
}

} // namespace sonorell
