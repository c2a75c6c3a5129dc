#pragma once

#include "common/json/json_fields.h"
#include "common/models/asset_variant/asset_variant_type.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_item_list.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sonorell {

// One content item as the back end or a private package describes it. Its identity, the alias
// production code, comes from its tags, never from a key of the back end's object.
class AliasModel {
public:
    static constexpr const char* kTypeName = "AliasModel";

    // The given fields, in declaration order; fill with designated initialisers (every member
    // has an initialiser, so that leaving one out is no warning).
    struct Fields {
        std::optional<qint64> orrinAliasId {};
        bool aliasIsPrivate = false;
        bool assetVariantIsPrivate = false;
        QString name {};
        std::optional<QString> comment {};
        QStringList tags {};
        std::optional<qint64> orrinAssetVariantId {};
        QString assetVariantProductionCode {};
        std::optional<QList<qint64>> packageIds {};
        std::optional<QString> assetTypeAsString {};
    };

    // Parses the tags (malformed ones are reported and skipped) and derives the rest; never
    // fails on tags.
    explicit AliasModel(Fields fields);

    // A back-end alias object. Any failure raises SRWrappedException with the object's text.
    static AliasModel fromJson(const Json& json);
    // The seven keys of the back end's object in its order, absent values as null.
    Json toJson() const;
    // The same alias with another type text (none keeps this one's); everything is derived anew.
    AliasModel copyWith(std::optional<QString> assetTypeAsString = std::nullopt) const;
    // The catalogue's kind for the back-end alias id, else the parsed type text, else `unknown`
    // (reported unless told not to).
    AssetVariantType getAssetType(bool reportWhenUnknown = true) const;
    // One line for logs and exception texts.
    QString toString() const;

    const Fields& fields() const { return m_fields; }
    const std::optional<qint64>& orrinAliasId() const { return m_fields.orrinAliasId; }
    bool aliasIsPrivate() const { return m_fields.aliasIsPrivate; }
    bool assetVariantIsPrivate() const { return m_fields.assetVariantIsPrivate; }
    const QString& name() const { return m_fields.name; }
    const std::optional<QString>& comment() const { return m_fields.comment; }
    const QStringList& tags() const { return m_fields.tags; }
    const std::optional<qint64>& orrinAssetVariantId() const { return m_fields.orrinAssetVariantId; }
    const QString& assetVariantProductionCode() const { return m_fields.assetVariantProductionCode; }
    const std::optional<QList<qint64>>& packageIds() const { return m_fields.packageIds; }
    const std::optional<QString>& assetTypeAsString() const { return m_fields.assetTypeAsString; }

    bool isInactive() const { return m_isInactive; }
    const std::optional<AssetVariantType>& assetType() const { return m_assetType; }
    const SRAliasTagItemList& tagItemList() const { return m_tagItemList; }
    const QString& aliasProductionCode() const { return m_aliasProductionCode; }

protected:
    // For records derived from a received model: neither the comment nor the privacy flags feed
    // the derived values, so these keep them valid without parsing the tags again.
    void clearCommentAndPrivacy();
    // Catalogue checks may rule an alias out beyond its name and state tag.
    void markInactive() { m_isInactive = true; }

private:
    Fields m_fields;
    SRAliasTagItemList m_tagItemList;
    QString m_aliasProductionCode;
    std::optional<AssetVariantType> m_assetType;
    bool m_isInactive = false;
};

} // namespace sonorell
