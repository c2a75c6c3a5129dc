#pragma once

#include "common/models/alias/alias_variant_links.h"
#include "common/models/legacy/preset_data_schema_old.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The alias record of the version-4 layout, stored as "AliasSchema": keyed by the back end's
// integer alias id (negative for a private alias), without the configuration and universe links.
class AliasSchemaOld : public AliasVariantLinks<PresetDataSchemaOld> {
public:
    // Every member has an initialiser, so that designated initialisers may leave any out.
    struct Fields {
        qint64 id = 0;
        QString name {};
        std::optional<QString> comment {};
        QStringList tags {};
        std::optional<qint64> assetVariantId {};
        QString assetVariantProductionCode {};
        std::vector<qint64> packageIds {};
    };

    explicit AliasSchemaOld(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    static DbSchemaRef schema();

    qint64 id() const { return m_fields.id; }
    const QString& name() const { return m_fields.name; }
    const std::optional<QString>& comment() const { return m_fields.comment; }
    const QStringList& tags() const { return m_fields.tags; }
    const std::optional<qint64>& assetVariantId() const { return m_fields.assetVariantId; }
    const QString& assetVariantProductionCode() const { return m_fields.assetVariantProductionCode; }
    const std::vector<qint64>& packageIds() const { return m_fields.packageIds; }

    nlohmann::ordered_json toDoc() const;
    static AliasSchemaOld fromDoc(const nlohmann::ordered_json& doc);
    // Every property in declared order, each link as its variant's short form or null.
    OrderedTextMap toMap() const;

private:
    AliasSchemaOld(Fields fields, const nlohmann::ordered_json& doc);

    Fields m_fields;
};

} // namespace sonorell
