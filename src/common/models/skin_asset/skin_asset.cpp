/*
 * Builds a skin from its JSON document. AssetDocument takes the document apart first; the skin's
 * own fields are then read from the body, and the fields common to installed assets are completed
 * last. A problem in a required field ends the reading before a skin exists.
 */
#include "common/models/skin_asset/skin_asset.h"

#include "common/models/installed_asset/asset_document.h"
#include "common/models/meta/content_document.h"

namespace sonorell {

namespace {

// The same key finds the body in the document and names the block in the field reads.
constexpr std::string_view kSkinAssetBlock = ContentDocument::kSkinKey;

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
    UuidValue id = getJsonUuidField(body, "id", kSkinAssetBlock);
    // Tags are no part of a skin any more; a present value must still be a list.
    getJsonOptionalField<JsonList>(body, "tags", kSkinAssetBlock);
    QString defaultDisplayName = getJsonField<QString>(body, "defaultDisplayName", kSkinAssetBlock);
    const double backgroundOpacity = getJsonDoubleField(body, "backgroundOpacity", kSkinAssetBlock);
    // A missing "colors" is passed on as null, so the object check deals with it like any other
    // wrong type.
    SkinColors colors = SkinColors::fromJson(
        AssetJson::object(AssetJson::valueOrNull(body, "colors"), "colors", kSkinAssetBlock));
    AssetVariantFields variant = asset.variantFields(std::move(id));
    // These three assignments overwrite what variantFields supplied, so they have to follow that
    // call. The production code is left as variantFields set it.
    variant.orrinAssetVariantId = getJsonOptionalField<qint64>(body, "orrinAssetVariantId", kSkinAssetBlock);
    variant.orrinAssetVariantHash
        = getJsonOptionalField<QString>(body, "orrinAssetVariantHash", kSkinAssetBlock);
    variant.assetName = getJsonOptionalField<QString>(body, "assetName", kSkinAssetBlock);
    // The document has a single colour object where the model keeps a list, hence the one-element
    // list.
    return SkinAsset(
        std::move(variant), std::move(defaultDisplayName), backgroundOpacity, { std::move(colors) });
}

} // namespace sonorell
