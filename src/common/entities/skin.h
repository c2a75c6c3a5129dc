#pragma once

#include "common/models/skin_asset/skin_colors.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_item_list.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sonorell {

// A skin the soundboard can be dressed in: one per alias linked to an installed skin asset.
// Immutable.
class Skin {
public:
    static constexpr const char* kTypeName = "Skin";

    struct Fields {
        // The skin asset's UUID text.
        QString id {};
        double backgroundOpacity = 1.0;
        QString assetName {};
        // The skin asset's default display name.
        QString name {};
        // Absolute path of the installed skin asset's folder.
        QString path {};
        std::vector<SkinColors> colors {};
        // Absent for a private skin.
        std::optional<qint64> orrinAssetVariantId {};
        QString aliasProductionCode {};
        // The alias's tags as key=value texts.
        QStringList tags {};
    };

    // Parses the tags; malformed ones are reported and left out.
    explicit Skin(Fields fields);

    const QString& id() const { return m_fields.id; }
    double backgroundOpacity() const { return m_fields.backgroundOpacity; }
    const QString& assetName() const { return m_fields.assetName; }
    const QString& name() const { return m_fields.name; }
    const QString& path() const { return m_fields.path; }
    const std::vector<SkinColors>& colors() const { return m_fields.colors; }
    const std::optional<qint64>& orrinAssetVariantId() const { return m_fields.orrinAssetVariantId; }
    const QString& aliasProductionCode() const { return m_fields.aliasProductionCode; }
    const SRAliasTagItemList& tagItemList() const { return m_tagItemList; }

    // "Skin id:{<id>}, name:{<name>}, assetName:{<asset name>}, aliasProductionCode:{<code>}"
    QString toString() const;

private:
    Fields m_fields;
    SRAliasTagItemList m_tagItemList;
};

} // namespace sonorell
