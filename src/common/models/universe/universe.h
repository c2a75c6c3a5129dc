#pragma once

#include "common/json/json_fields.h"
#include "common/models/asset_variant/asset_variant.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_item_list.h"
#include "common/utils/uuid_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sonorell {

// A content world. Items belong to the universe whose tag equals the value of their own
// "universe" tag. Only a universe built with a tag list has a tag and parsed tags.
class Universe : public AssetVariant {
public:
    static constexpr const char* kTypeName = "Universe";

    // Every member has an initialiser, so that designated initialisers may leave any out.
    struct Fields {
        std::optional<UuidValue> id {};
        std::optional<qint64> orrinAssetVariantId {};
        std::optional<QString> orrinAssetVariantHash {};
        std::optional<QString> productionCode {};
        std::optional<QStringList> tagsAsStrings {};
        std::optional<QString> defaultDisplayName {};
        // A tag list without "universe" tag is reported unless this is false.
        bool reportMissingUniverseTag = true;
    };

    Universe();
    explicit Universe(Fields fields);

    // The "universe" object of a universe document: "id" lower-cased, "defaultDisplayName" present
    // and a text or null. The result has nothing else.
    static Universe fromJson(const Json& document);

    // Same id and display name; the production code given or else this one's; the tag list, hash
    // and back-end id exactly as given (the install worker gives all three). Tags are parsed
    // again with a missing universe tag reported.
    Universe copyWith(std::optional<QString> productionCode = std::nullopt,
        std::optional<QStringList> tagsAsStrings = std::nullopt,
        std::optional<QString> orrinAssetVariantHash = std::nullopt,
        std::optional<qint64> orrinAssetVariantId = std::nullopt) const;

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::universe; }
    std::optional<qint64> orrinAssetVariantId() const override { return m_orrinAssetVariantId; }
    std::optional<QString> orrinAssetVariantProductionCode() const override { return m_productionCode; }
    std::optional<QString> orrinAssetVariantHash() const override { return m_orrinAssetVariantHash; }
    std::optional<UuidValue> id() const override { return m_id; }

    const std::optional<QString>& productionCode() const { return m_productionCode; }
    // The value of the "universe" tag; none without tag list or without that tag.
    const std::optional<QString>& tag() const { return m_tag; }
    const std::optional<QStringList>& tagsAsStrings() const { return m_tagsAsStrings; }
    const std::optional<QString>& defaultDisplayName() const { return m_defaultDisplayName; }
    // Present exactly when the universe was built with a tag list.
    const std::optional<SRAliasTagItemList>& tagItemList() const { return m_tagItemList; }

private:
    std::optional<UuidValue> m_id;
    std::optional<qint64> m_orrinAssetVariantId;
    std::optional<QString> m_orrinAssetVariantHash;
    std::optional<QString> m_productionCode;
    std::optional<QString> m_tag;
    std::optional<QStringList> m_tagsAsStrings;
    std::optional<QString> m_defaultDisplayName;
    std::optional<SRAliasTagItemList> m_tagItemList;
};

} // namespace sonorell
