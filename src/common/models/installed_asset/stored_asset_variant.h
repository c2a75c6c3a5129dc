#pragma once

#include "common/models/i_mapper.h"
#include "common/models/installed_asset/installed_asset.h"
#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The properties that the schema class of every installed asset kind declares alike: the primary
// key "id", the back-end id, hash and production code first, and "assetName", which a kind may
// place after properties of its own. The kind's class adds the rest.
class StoredAssetVariant {
public:
    const QString& id() const { return m_id; }
    const std::optional<qint64>& orrinAssetVariantId() const { return m_orrinAssetVariantId; }
    const std::optional<QString>& orrinAssetVariantHash() const { return m_orrinAssetVariantHash; }
    const std::optional<QString>& orrinAssetVariantProductionCode() const
    {
        return m_orrinAssetVariantProductionCode;
    }
    const QString& assetName() const { return m_assetName; }
    void setId(QString id) { m_id = std::move(id); }
    void setOrrinAssetVariantId(std::optional<qint64> id) { m_orrinAssetVariantId = id; }
    void setOrrinAssetVariantHash(std::optional<QString> hash) { m_orrinAssetVariantHash = std::move(hash); }
    void setOrrinAssetVariantProductionCode(std::optional<QString> code)
    {
        m_orrinAssetVariantProductionCode = std::move(code);
    }
    void setAssetName(QString assetName) { m_assetName = std::move(assetName); }

    // The short form that an alias's toMap shows for its link.
    OrderedTextMap toMap2() const;
    // The shared fields as the model holds them, the id lower-cased.
    AssetVariantFields variantFields() const;

    bool operator==(const StoredAssetVariant&) const = default;

protected:
    StoredAssetVariant(QString id, std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
        QString assetName);
    // The shared properties of a stored document.
    explicit StoredAssetVariant(const nlohmann::ordered_json& doc);

    // A kind's declaration: the leading shared properties, beforeAssetName, "assetName", then rest.
    // The production code is indexed: the data providers look variants up by it.
    static DbSchemaRef declare(
        const QString& typeName, std::vector<DbProperty> beforeAssetName, std::vector<DbProperty> rest);
    // The document with the shared properties, for the kind to add its own to.
    nlohmann::ordered_json variantDoc() const;
    // The browser map in the same layout as the declaration.
    OrderedTextMap variantMap(OrderedTextMap beforeAssetName, OrderedTextMap rest) const;

private:
    QString m_id;
    std::optional<qint64> m_orrinAssetVariantId;
    std::optional<QString> m_orrinAssetVariantHash;
    std::optional<QString> m_orrinAssetVariantProductionCode;
    QString m_assetName;
};

// A stored UUID as the model holds it: lower-cased, not checked (private ids end in "-p").
inline UuidValue uuidFromStored(const QString& stored)
{
    return UuidValue(idFromStored(stored));
}

// A map entry of an optional value: null when absent.
template <typename T> QVariant variantOrNull(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace sonorell
