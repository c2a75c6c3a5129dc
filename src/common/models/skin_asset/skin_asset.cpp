#include "common/models/skin_asset/skin_asset.h"

#include "common/models/installed_asset/asset_document.h"
#include "common/models/meta/content_document.h"

namespace sonorell {

namespace {

constexpr std::string_view kBlock = ContentDocument::kSkinKey;

} // namespace

SkinAsset::SkinAsset(AssetVariantFields variant, QString defaultDisplayName, double backgroundOpacity,
    std::vector<SkinColors> colors)
    : InstalledAsset(std::move(variant))
    , m_defaultDisplayName(std::move(defaultDisplayName))
    , m_backgroundOpacity(backgroundOpacity)
    , m_colors(std::move(colors))
{
}

SkinAsset SkinAsset::fromJson(const Json& document)
{
    const AssetDocument asset = AssetDocument::read(document, ContentDocument::kSkinKey);
    const Json& body = asset.body();
    UuidValue id = getJsonUuidField(body, "id", kBlock);
    // Tags are no part of a skin any more; a present value must still be a list.
    getJsonOptionalField<JsonList>(body, "tags", kBlock);
    QString defaultDisplayName = getJsonField<QString>(body, "defaultDisplayName", kBlock);
    const double backgroundOpacity = getJsonDoubleField(body, "backgroundOpacity", kBlock);
    SkinColors colors
        = SkinColors::fromJson(AssetJson::object(AssetJson::valueOrNull(body, "colors"), "colors", kBlock));
    AssetVariantFields variant = asset.variantFields(std::move(id));
    variant.orrinAssetVariantId = getJsonOptionalField<qint64>(body, "orrinAssetVariantId", kBlock);
    variant.orrinAssetVariantHash = getJsonOptionalField<QString>(body, "orrinAssetVariantHash", kBlock);
    variant.assetName = getJsonOptionalField<QString>(body, "assetName", kBlock);
    return SkinAsset(
        std::move(variant), std::move(defaultDisplayName), backgroundOpacity, { std::move(colors) });
}

} // namespace sonorell
