/*
 * Splits an asset document into its production code and its body, and supplies the value checks
 * that readers apply to the body. A checker hands back the value in the wanted form or throws with
 * the field, the block, the expected type and the type found.
 */
#include "common/models/installed_asset/asset_document.h"

#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/content_document.h"

namespace sonorell {

namespace {

QString fromView(std::string_view view)
{
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

[[noreturn]] void throwTypeError(
    const Json& value, std::string_view fieldName, std::string_view blockName, const QString& expectedType)
{
    throw UnexceptedFieldTypeException(
        fromView(fieldName), fromView(blockName), expectedType, jsonFoundTypeName(value));
}

} // namespace

AssetDocument::AssetDocument(std::optional<QString> productionCode, Json body)
    : m_productionCode(std::move(productionCode))
    , m_body(std::move(body))
{
}

AssetDocument AssetDocument::read(const Json& document, const char* bodyKey)
{
    AssetMetaBlock meta = AssetMetaBlock::fromJson(ContentDocument::metaBlock(document));
    return AssetDocument(meta.productionCode(), ContentDocument::body(document, bodyKey));
}

AssetVariantFields AssetDocument::variantFields(UuidValue id) const
{
    // The values follow the member order of AssetVariantFields: id, variant id, hash, production
    // code, asset name.
    return { std::move(id), std::nullopt, std::nullopt, m_productionCode, std::nullopt };
}

namespace AssetJson {

Json valueOrNull(const Json& json, std::string_view fieldName)
{
    if (!json.is_object()) {
        return Json();
    }
    const auto it = json.find(std::string(fieldName));
    // A missing key and a key holding null look the same to the caller, so text() or object() then
    // rejects both alike.
    return it == json.end() ? Json() : *it;
}

QString text(const Json& value, std::string_view fieldName, std::string_view blockName)
{
    if (!value.is_string()) {
        throwTypeError(value, fieldName, blockName, jsonTypeName<QString>());
    }
    return QString::fromStdString(value.get_ref<const std::string&>());
}

std::optional<QString> optionalText(
    const std::optional<Json>& value, std::string_view fieldName, std::string_view blockName)
{
    // Only a missing value gives nullopt; a present JSON null still reaches text() and throws.
    return value ? std::optional<QString>(text(*value, fieldName, blockName)) : std::nullopt;
}

Json object(const Json& value, std::string_view fieldName, std::string_view blockName)
{
    if (!value.is_object()) {
        throwTypeError(value, fieldName, blockName, QStringLiteral("Map<String, dynamic>"));
    }
    return value;
}

} // namespace AssetJson

} // namespace sonorell
