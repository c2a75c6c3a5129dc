#pragma once

#include "common/json/json_fields.h"
#include "common/models/meta/meta_enum.h"

#include <QString>

#include <optional>

namespace sonorell {

// The meta block of a content document: what kind of document it is and which asset variant it
// belongs to. An enumeration text that matches no value reads as none; the caller judges it.
class AssetMetaBlock {
public:
    explicit AssetMetaBlock(std::optional<AssetType> assetType = std::nullopt,
                            std::optional<DocumentType> documentType = std::nullopt,
                            std::optional<int> documentFormatVersion = std::nullopt,
                            std::optional<QString> productionCode = std::nullopt,
                            std::optional<QString> variantName = std::nullopt,
                            std::optional<QString> assetName = std::nullopt);

    // "documentType" and "assetType" must be texts; the rest may be absent or null. Any failure
    // raises SRWrappedException with the block's text as data.
    static AssetMetaBlock fromJson(const Json& json);
    // All six keys in a fixed order, none as null.
    Json toJson() const;

    const std::optional<AssetType>& assetType() const { return m_assetType; }
    const std::optional<DocumentType>& documentType() const { return m_documentType; }
    const std::optional<int>& documentFormatVersion() const { return m_documentFormatVersion; }
    const std::optional<QString>& productionCode() const { return m_productionCode; }
    const std::optional<QString>& variantName() const { return m_variantName; }
    const std::optional<QString>& assetName() const { return m_assetName; }

    bool operator==(const AssetMetaBlock&) const = default;

private:
    std::optional<AssetType> m_assetType;
    std::optional<DocumentType> m_documentType;
    std::optional<int> m_documentFormatVersion;
    std::optional<QString> m_productionCode;
    std::optional<QString> m_variantName;
    std::optional<QString> m_assetName;
};

} // namespace sonorell
