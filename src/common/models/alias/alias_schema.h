#pragma once

#include "common/models/alias/alias_variant_links.h"
#include "common/models/configuration/configuration_schema.h"
#include "common/models/preset_data/preset_data_schema.h"
#include "common/models/universe/universe_schema.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored alias, keyed by its production code, with one link to the record of its variant in
// the link of the variant's kind; without any link the variant is not installed.
class AliasSchema : public AliasVariantLinks<PresetDataSchema> {
public:
    // Every member has an initialiser, so that designated initialisers may leave any out.
    struct Fields {
        QString aliasProductionCode {};
        bool aliasIsPrivate = false;
        QString name {};
        std::optional<QString> comment {};
        QStringList tags {};
        QString assetVariantProductionCode {};
        bool assetVariantIsPrivate = false;
        QList<qint64> packageIds {};
    };

    explicit AliasSchema(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    static DbSchemaRef schema();

    const QString& aliasProductionCode() const { return m_fields.aliasProductionCode; }
    bool aliasIsPrivate() const { return m_fields.aliasIsPrivate; }
    const QString& name() const { return m_fields.name; }
    const std::optional<QString>& comment() const { return m_fields.comment; }
    const QStringList& tags() const { return m_fields.tags; }
    QStringList& tags() { return m_fields.tags; }
    const QString& assetVariantProductionCode() const { return m_fields.assetVariantProductionCode; }
    bool assetVariantIsPrivate() const { return m_fields.assetVariantIsPrivate; }
    const QList<qint64>& packageIds() const { return m_fields.packageIds; }
    QList<qint64>& packageIds() { return m_fields.packageIds; }
    const std::optional<ConfigurationSchema>& configurationAssetVariant() const { return m_configuration; }
    const std::optional<UniverseSchema>& universeAssetVariant() const { return m_universe; }

    void setAliasProductionCode(QString code) { m_fields.aliasProductionCode = std::move(code); }
    void setAliasIsPrivate(bool isPrivate) { m_fields.aliasIsPrivate = isPrivate; }
    void setName(QString name) { m_fields.name = std::move(name); }
    void setComment(std::optional<QString> comment) { m_fields.comment = std::move(comment); }
    void setAssetVariantProductionCode(QString code)
    {
        m_fields.assetVariantProductionCode = std::move(code);
    }
    void setAssetVariantIsPrivate(bool isPrivate) { m_fields.assetVariantIsPrivate = isPrivate; }
    void setConfigurationAssetVariant(std::optional<ConfigurationSchema> variant)
    {
        m_configuration = std::move(variant);
    }
    void setUniverseAssetVariant(std::optional<UniverseSchema> variant) { m_universe = std::move(variant); }

    nlohmann::ordered_json toDoc() const;
    static AliasSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the developer's database browser: every property but the configuration link, each link
    // as its variant's short form or null.
    OrderedTextMap toMap() const;

private:
    AliasSchema(Fields fields, const nlohmann::ordered_json& doc);

    Fields m_fields;
    std::optional<ConfigurationSchema> m_configuration;
    std::optional<UniverseSchema> m_universe;
};

} // namespace sonorell
