/*
 * Reads and writes the small block that names the kind of meta content and its version, with
 * failures wrapped by JsonRecord::read.
 */
#include "common/models/meta/asset_specific_meta_block.h"

#include "common/models/json_record.h"
#include "common/models/meta/meta_json.h"

namespace sonorell {

namespace {

constexpr std::string_view kAssetSpecificMetaBlockBlock = "AssetSpecificMetaBlock";

} // namespace

AssetSpecificMetaBlock::AssetSpecificMetaBlock(std::optional<MetaSubType> type, std::optional<int> version)
    : m_type(type)
    , m_version(version)
{
}

AssetSpecificMetaBlock AssetSpecificMetaBlock::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        // Checked inside the wrapped function, so a value that is no object raises the same
        // exception as a bad field.
        JsonRecord::requireObject(json, kAssetSpecificMetaBlockBlock);
        const auto type = MetaJson::readRequiredEnum<MetaSubType>(json, "type", kAssetSpecificMetaBlockBlock);
        const auto version = getJsonOptionalField<int>(json, "version", kAssetSpecificMetaBlockBlock);
        return AssetSpecificMetaBlock(type, version);
    });
}

Json AssetSpecificMetaBlock::toJson() const
{
    Json json = Json::object();
    json["type"] = MetaJson::enumOrNull(m_type);
    // A default-constructed Json is null, so the key is written even without a version.
    json["version"] = m_version ? Json(*m_version) : Json();
    return json;
}

} // namespace sonorell
