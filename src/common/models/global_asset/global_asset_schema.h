/*
 * Declares the stored form of a global ambience: the shared variant fields come from the base, the
 * page id, display name and layers are held here. Records are built either from single values or,
 * through fromDoc, from a database document.
 */
#pragma once

#include "common/models/installed_asset/stored_asset_variant.h"
#include "common/models/layer/layer_schema.h"

#include <QString>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored global ambience.
class GlobalAssetSchema : public StoredAssetVariant {
public:
    GlobalAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
        QString pageUuid, QString assetName, QString defaultDisplayName,
        std::vector<LayerSchema> layers = {});

    static DbSchemaRef schema();

    const QString& pageUuid() const { return m_pageUuid; }
    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    const std::vector<LayerSchema>& layers() const { return m_layers; }
    // Gives direct write access to the stored list, which has no setter. Adding or removing layers
    // can invalidate references to its elements.
    std::vector<LayerSchema>& layers() { return m_layers; }
    void setPageUuid(QString pageUuid) { m_pageUuid = std::move(pageUuid); }
    void setDefaultDisplayName(QString name) { m_defaultDisplayName = std::move(name); }

    nlohmann::ordered_json toDoc() const;
    static GlobalAssetSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser; it leaves the layers out.
    OrderedTextMap toMap() const;

    // Compares the base's fields as well, and the layers in order, so the same layers in another
    // order are unequal.
    bool operator==(const GlobalAssetSchema&) const = default;

private:
    // Private, so that a document becomes a record only through the named fromDoc.
    explicit GlobalAssetSchema(const nlohmann::ordered_json& doc);

    QString m_pageUuid;
    QString m_defaultDisplayName;
    std::vector<LayerSchema> m_layers;
};

// The declarations a stored global ambience needs.
DbSchemaList globalAssetSchemaConfig();

} // namespace sonorell
