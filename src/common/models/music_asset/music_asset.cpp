/*
 * Builds a music asset from a whole music document. AssetDocument supplies the body and the
 * variant fields, the body yields page, description and layers, and the constructor takes them
 * over by moves.
 */
#include "common/models/music_asset/music_asset.h"

#include "common/models/installed_asset/asset_document.h"
#include "common/models/meta/content_document.h"
#include "common/utils/json_converters/layers_converter.h"

namespace sonorell {

namespace {

constexpr std::string_view kMusicAssetBlock = ContentDocument::kMusicKey;

} // namespace

// Layers are stored as handed in, with no sorting here: the ascending slot order that layers()
// promises is up to the caller.
MusicAsset::MusicAsset(AssetVariantFields variant, UuidValue pageUuid, std::optional<QString> description,
    std::vector<Layer> layers)
    : InstalledAsset(std::move(variant))
    , m_pageUuid(std::move(pageUuid))
    , m_description(std::move(description))
    , m_layers(std::move(layers))
{
}

MusicAsset MusicAsset::fromJson(const Json& document)
{
    const AssetDocument asset = AssetDocument::read(document, ContentDocument::kMusicKey);
    const Json& body = asset.body();
    // The order of the reads decides which error a body with several bad fields reports: id first,
    // then pageUuid, then the layers.
    UuidValue id = getJsonUuidField(body, "id", kMusicAssetBlock);
    UuidValue pageUuid = getJsonUuidField(body, "pageUuid", kMusicAssetBlock);
    const std::optional<Json> description = getJsonOptionalField<Json>(body, "description", kMusicAssetBlock);
    std::vector<Layer> layers = LayersConverter::readField(body, kMusicAssetBlock);
    // The description's type is judged only after the layers, as the documents have always been read.
    return MusicAsset(asset.variantFields(std::move(id)), std::move(pageUuid),
        AssetJson::optionalText(description, "description", kMusicAssetBlock), std::move(layers));
}

} // namespace sonorell
