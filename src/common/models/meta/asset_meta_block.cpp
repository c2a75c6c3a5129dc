/*
 * Reads the meta block of a content document from JSON and writes it back. Reading runs inside
 * JsonRecord::read, so that a failure at any field is raised in one form together with the block's
 * text; writing turns each missing value into null.
 */
#include "common/models/meta/asset_meta_block.h"

#include "common/models/json_record.h"
#include "common/models/meta/meta_json.h"
#include "common/utils/sr_types.h"

namespace sonorell {

namespace {

// Passed to each check and field read as the name of the block concerned.
constexpr std::string_view kAssetMetaBlockBlock = "AssetMetaBlock";

} // namespace

AssetMetaBlock::AssetMetaBlock(std::optional<AssetType> assetType, std::optional<DocumentType> documentType,
    std::optional<int> documentFormatVersion, std::optional<QString> productionCode,
    std::optional<QString> variantName, std::optional<QString> assetName)
    : m_assetType(assetType)
    , m_documentType(documentType)
    , m_documentFormatVersion(documentFormatVersion)
    , m_productionCode(std::move(productionCode))
    , m_variantName(std::move(variantName))
    , m_assetName(std::move(assetName))
{
}

AssetMetaBlock AssetMetaBlock::fromJson(const Json& json)
{
    return JsonRecord::read(json, [&] {
        // Comes before the field reads, and inside the wrapped function, so that a value that is
        // no object is reported in the same way as a bad field.
        JsonRecord::requireObject(json, kAssetMetaBlockBlock);
        const SRKeys_srasset& keys = SRJsonKeys::instance().srasset;
        // Read in this order, so the first failure reported is the same as the key order implies.
        const auto documentType
            = MetaJson::readRequiredEnum<DocumentType>(json, "documentType", kAssetMetaBlockBlock);
        const auto documentFormatVersion
            = getJsonOptionalField<int>(json, "documentFormatVersion", kAssetMetaBlockBlock);
        const auto assetType = MetaJson::readRequiredEnum<AssetType>(json, "assetType", kAssetMetaBlockBlock);
        // These two keys come from the shared key table, while toJson() spells them out. A written
        // block reads back in full only as long as both use the same texts.
        auto productionCode = getJsonOptionalField<QString>(json, keys.productionCode, kAssetMetaBlockBlock);
        auto variantName = getJsonOptionalField<QString>(json, keys.variantName, kAssetMetaBlockBlock);
        auto assetName = getJsonOptionalField<QString>(json, "assetName", kAssetMetaBlockBlock);
        // The constructor takes the asset type first, although the document type was read first.
        return AssetMetaBlock(assetType, documentType, documentFormatVersion, std::move(productionCode),
            std::move(variantName), std::move(assetName));
    });
}

Json AssetMetaBlock::toJson() const
{
    Json json = Json::object();
    // An asset type text that matched no value was read as none, so it is written as null and the
    // original text is not carried over.
    json["assetType"] = MetaJson::enumOrNull(m_assetType);
    json["documentType"] = MetaJson::enumOrNull(m_documentType);
    json["documentFormatVersion"] = m_documentFormatVersion ? Json(*m_documentFormatVersion) : Json();
    json["productionCode"] = MetaJson::textOrNull(m_productionCode);
    json["variantName"] = MetaJson::textOrNull(m_variantName);
    json["assetName"] = MetaJson::textOrNull(m_assetName);
    return json;
}

} // namespace sonorell
