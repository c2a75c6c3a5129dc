#pragma once

#include "common/models/installed_asset/stored_asset_variant.h"
#include "common/models/skin_asset/color_schema.h"

#include <QString>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored skin.
class SkinAssetSchema : public StoredAssetVariant {
public:
    SkinAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
        QString assetName, QString defaultDisplayName, double backgroundOpacity,
        std::vector<ColorSchema> colors = {});

    static DbSchemaRef schema();

    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    double backgroundOpacity() const { return m_backgroundOpacity; }
    const std::vector<ColorSchema>& colors() const { return m_colors; }
    // There is no setter for the colours; the list is changed through this reference.
    std::vector<ColorSchema>& colors() { return m_colors; }
    void setDefaultDisplayName(QString name) { m_defaultDisplayName = std::move(name); }
    void setBackgroundOpacity(double opacity) { m_backgroundOpacity = opacity; }

    nlohmann::ordered_json toDoc() const;
    static SkinAssetSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    // Compares the base's fields too, the opacity exactly and the colours in order: the same two
    // entries swapped make a different skin.
    bool operator==(const SkinAssetSchema&) const = default;

private:
    // Private, so other code reads documents through fromDoc.
    explicit SkinAssetSchema(const nlohmann::ordered_json& doc);

    QString m_defaultDisplayName;
    double m_backgroundOpacity;
    std::vector<ColorSchema> m_colors;
};

// The declarations a stored skin needs.
DbSchemaList skinAssetSchemaConfig();

} // namespace sonorell
