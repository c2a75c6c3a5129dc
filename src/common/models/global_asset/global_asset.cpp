/*
 * Builds a global ambience from its JSON document. The document is first split into the shared
 * variant data and the body, then the body's fields are read one by one and joined with the
 * variant data in the constructor.
 */
#include "common/models/global_asset/global_asset.h"

#include "common/models/installed_asset/asset_document.h"
#include "common/models/meta/content_document.h"
#include "common/utils/json_converters/layers_converter.h"

namespace sonorell {

namespace {

// The same key selects the body and labels it for the field readers, so the two cannot drift
// apart.
constexpr std::string_view kGlobalAssetBlock = ContentDocument::kGlobalKey;

} // namespace

GlobalAsset::GlobalAsset(
    AssetVariantFields variant, UuidValue pageUuid, QString defaultDisplayName, std::vector<Layer> layers)
    : InstalledAsset(std::move(variant))
    , m_pageUuid(std::move(pageUuid))
    , m_defaultDisplayName(std::move(defaultDisplayName))
    , m_layers(std::move(layers))
{
}

// The reads are separate statements so that their order is fixed: with several faulty fields, "id"
// fails before "pageUuid", and both before the layers.
GlobalAsset GlobalAsset::fromJson(const Json& document)
{
    const AssetDocument asset = AssetDocument::read(document, ContentDocument::kGlobalKey);
    const Json& body = asset.body();
    UuidValue id = getJsonUuidField(body, "id", kGlobalAssetBlock);
    UuidValue pageUuid = getJsonUuidField(body, "pageUuid", kGlobalAssetBlock);
    // Taken untyped: a missing name fails here, a name of the wrong type only after the layers.
    const Json defaultDisplayName = getJsonField<Json>(body, "defaultDisplayName", kGlobalAssetBlock);
    std::vector<Layer> layers = LayersConverter::readField(body, kGlobalAssetBlock);
    return GlobalAsset(asset.variantFields(std::move(id)), std::move(pageUuid),
        AssetJson::text(defaultDisplayName, "defaultDisplayName", kGlobalAssetBlock), std::move(layers));
}

} // namespace sonorell
