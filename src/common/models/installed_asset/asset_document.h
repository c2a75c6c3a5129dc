#pragma once

#include "common/json/json_fields.h"
#include "common/models/installed_asset/installed_asset.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace sonorell {

// The start of every asset kind's document reader: the meta block, of which only the production
// code is kept, and the kind's body object.
class AssetDocument {
public:
    // Reads "meta" with AssetMetaBlock first (a failure there is the meta block's own), then takes
    // the body under bodyKey. Either member missing or no object fails before any body key is read.
    static AssetDocument read(const Json& document, const char* bodyKey);

    const Json& body() const { return m_body; }
    const std::optional<QString>& productionCode() const { return m_productionCode; }
    // The shared fields of a variant just read: no back-end id, hash or asset name yet.
    AssetVariantFields variantFields(UuidValue id) const;

private:
    AssetDocument(std::optional<QString> productionCode, Json body);

    std::optional<QString> m_productionCode;
    Json m_body;
};

// Checks for values that a reader takes untyped first and judges later, so that its failures come
// in the order the document's readers have always reported them. They raise
// UnexceptedFieldTypeException naming the field and block.
namespace AssetJson {

// The value under fieldName, null when the key is absent: for keys whose absence is reported as
// a type error rather than as a missing field.
Json valueOrNull(const Json& json, std::string_view fieldName);
// A text; anything else, null included, fails.
QString text(const Json& value, std::string_view fieldName, std::string_view blockName);
// None stays none; anything else must be a text.
std::optional<QString> optionalText(
    const std::optional<Json>& value, std::string_view fieldName, std::string_view blockName);
// An object; anything else, null included, fails.
Json object(const Json& value, std::string_view fieldName, std::string_view blockName);

} // namespace AssetJson

} // namespace sonorell
