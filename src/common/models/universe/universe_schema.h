#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/util.h"

#include <QList>
#include <QString>

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored universe. Its tag list is the one scalar list whose elements are declared
// optional; the database takes it directly into its type list (no group of its own).
class UniverseSchema {
public:
    using Tags = QList<std::optional<QString>>;

    UniverseSchema(QString id, std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, std::optional<QString> productionCode, Tags tags,
        QString defaultDisplayName);

    static DbSchemaRef schema();

    const QString& id() const { return m_id; }
    const std::optional<qint64>& orrinAssetVariantId() const { return m_orrinAssetVariantId; }
    const std::optional<QString>& orrinAssetVariantHash() const { return m_orrinAssetVariantHash; }
    const std::optional<QString>& productionCode() const { return m_productionCode; }
    const Tags& tags() const { return m_tags; }
    Tags& tags() { return m_tags; }
    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    void setId(QString id) { m_id = std::move(id); }
    void setOrrinAssetVariantId(std::optional<qint64> id) { m_orrinAssetVariantId = id; }
    void setOrrinAssetVariantHash(std::optional<QString> hash) { m_orrinAssetVariantHash = std::move(hash); }
    void setProductionCode(std::optional<QString> code) { m_productionCode = std::move(code); }
    void setDefaultDisplayName(QString name) { m_defaultDisplayName = std::move(name); }

    nlohmann::ordered_json toDoc() const;
    static UniverseSchema fromDoc(const nlohmann::ordered_json& doc);
    // The short form that linking objects show in the developer's database browser.
    OrderedTextMap toMap2() const;

private:
    QString m_id;
    std::optional<qint64> m_orrinAssetVariantId;
    std::optional<QString> m_orrinAssetVariantHash;
    std::optional<QString> m_productionCode;
    Tags m_tags;
    QString m_defaultDisplayName;
};

} // namespace sonorell
