#pragma once

#include "common/models/installed_asset/stored_asset_variant.h"
#include "common/models/layer/layer_schema.h"

#include <QString>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored music asset.
class MusicAssetSchema : public StoredAssetVariant {
public:
    MusicAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
        QString pageUuid, QString assetName, std::optional<QString> description = std::nullopt,
        std::vector<LayerSchema> layers = {});

    static DbSchemaRef schema();

    const QString& pageUuid() const { return m_pageUuid; }
    const std::optional<QString>& description() const { return m_description; }
    const std::vector<LayerSchema>& layers() const { return m_layers; }
    // Gives the list itself for editing in place; a non-const object picks this overload even for
    // plain reading.
    std::vector<LayerSchema>& layers() { return m_layers; }
    void setPageUuid(QString pageUuid) { m_pageUuid = std::move(pageUuid); }
    void setDescription(std::optional<QString> description) { m_description = std::move(description); }

    nlohmann::ordered_json toDoc() const;
    static MusicAssetSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    // Compares the base class first, then the members in order; the same layers in another order
    // make two assets unequal.
    bool operator==(const MusicAssetSchema&) const = default;

private:
    // Used by fromDoc; explicit keeps a document from turning into an asset unnoticed.
    explicit MusicAssetSchema(const nlohmann::ordered_json& doc);

    QString m_pageUuid;
    std::optional<QString> m_description;
    std::vector<LayerSchema> m_layers;
};

// The declarations a stored music asset needs.
DbSchemaList musicAssetSchemaConfig();

} // namespace sonorell
