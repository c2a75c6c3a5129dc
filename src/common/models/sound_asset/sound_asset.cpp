/*
 * Builds a sound from its JSON document. AssetDocument splits the document, the body gives the id,
 * names and density levels, and variantFields adds the common asset fields around the id. Unlike a
 * skin, a sound takes no back-end id, hash or asset name from its body here.
 */
#include "common/models/sound_asset/sound_asset.h"

#include "common/models/installed_asset/asset_document.h"
#include "common/models/installed_asset/embedded_lists.h"
#include "common/models/meta/content_document.h"

namespace sonorell {

namespace {

constexpr std::string_view kSoundAssetBlock = ContentDocument::kSoundKey;

} // namespace

SoundAsset::SoundAsset(AssetVariantFields variant, QString defaultDisplayName,
    std::optional<QString> description, std::vector<SoundDensityLevel> densityLevels)
    : InstalledAsset(std::move(variant))
    , m_defaultDisplayName(std::move(defaultDisplayName))
    , m_description(std::move(description))
    , m_densityLevels(std::move(densityLevels))
{
}

SoundAsset SoundAsset::fromJson(const Json& document)
{
    const AssetDocument asset = AssetDocument::read(document, ContentDocument::kSoundKey);
    const Json& body = asset.body();
    UuidValue id = getJsonUuidField(body, "id", kSoundAssetBlock);
    QString defaultDisplayName = getJsonField<QString>(body, "defaultDisplayName", kSoundAssetBlock);
    // Fetched as raw JSON; whether it is a text is checked only in the return statement, so a
    // fault in the density levels is met first.
    const std::optional<Json> description = getJsonOptionalField<Json>(body, "description", kSoundAssetBlock);
    // Each object of the list goes through SoundDensityLevel::fromJson.
    std::vector<SoundDensityLevel> levels = EmbeddedLists::mapped(
        getJsonObjectListField(body, "densityLevels", kSoundAssetBlock), &SoundDensityLevel::fromJson);
    return SoundAsset(asset.variantFields(std::move(id)), std::move(defaultDisplayName),
        AssetJson::optionalText(description, "description", kSoundAssetBlock), std::move(levels));
}

} // namespace sonorell
