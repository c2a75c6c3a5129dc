#pragma once

#include "common/models/installed_asset/stored_asset_variant.h"
#include "common/models/sound_asset/sound_density_level_schema.h"

#include <QString>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored sound.
class SoundAssetSchema : public StoredAssetVariant {
public:
    SoundAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
        QString assetName, QString defaultDisplayName, std::optional<QString> description = std::nullopt,
        std::vector<SoundDensityLevelSchema> densityLevels = {});

    static DbSchemaRef schema();

    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    const std::optional<QString>& description() const { return m_description; }
    const std::vector<SoundDensityLevelSchema>& densityLevels() const { return m_densityLevels; }
    // Lets a caller edit, add or remove levels in place. Adding can reallocate the vector, which
    // invalidates references to its elements.
    std::vector<SoundDensityLevelSchema>& densityLevels() { return m_densityLevels; }
    void setDefaultDisplayName(QString name) { m_defaultDisplayName = std::move(name); }
    void setDescription(std::optional<QString> description) { m_description = std::move(description); }

    nlohmann::ordered_json toDoc() const;
    static SoundAssetSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    // Covers the base part too. Levels compare in list order, so the same levels in another order
    // make the records unequal.
    bool operator==(const SoundAssetSchema&) const = default;

private:
    // Private, so that outside code goes through fromDoc().
    explicit SoundAssetSchema(const nlohmann::ordered_json& doc);

    QString m_defaultDisplayName;
    std::optional<QString> m_description;
    std::vector<SoundDensityLevelSchema> m_densityLevels;
};

// The declarations a stored sound needs.
DbSchemaList soundAssetSchemaConfig();

} // namespace sonorell
