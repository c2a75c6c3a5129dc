#pragma once

#include "common/models/installed_asset/stored_asset_variant.h"
#include "common/models/local_asset/local_situation_music_schema.h"
#include "common/models/local_asset/local_situation_schema.h"

#include <QString>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored location. musicAliasIds is kept for stored data only (see LocalSituationMusicSchema).
class LocalAssetSchema : public StoredAssetVariant {
public:
    // Does not look at the situations, so an empty list is accepted and is the default; the four
    // required names are checked when a location document is read.
    LocalAssetSchema(QString id, std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, std::optional<QString> orrinAssetVariantProductionCode,
        QString assetName, QString defaultDisplayName, std::optional<QString> description = std::nullopt,
        std::vector<LocalSituationSchema> localSituations = {},
        std::vector<LocalSituationMusicSchema> musicAliasIds = {});

    static DbSchemaRef schema();

    const QString& defaultDisplayName() const { return m_defaultDisplayName; }
    const std::optional<QString>& description() const { return m_description; }
    const std::vector<LocalSituationSchema>& localSituations() const { return m_localSituations; }
    // Hands out the list itself, so changes take effect at once. Adding entries can invalidate
    // references and iterators to existing ones.
    std::vector<LocalSituationSchema>& localSituations() { return m_localSituations; }
    const std::vector<LocalSituationMusicSchema>& musicAliasIds() const { return m_musicAliasIds; }
    std::vector<LocalSituationMusicSchema>& musicAliasIds() { return m_musicAliasIds; }
    void setDefaultDisplayName(QString name) { m_defaultDisplayName = std::move(name); }
    void setDescription(std::optional<QString> description) { m_description = std::move(description); }

    nlohmann::ordered_json toDoc() const;
    static LocalAssetSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    // Includes the base class and compares both lists in order, so the same situations in another
    // order make two locations unequal.
    bool operator==(const LocalAssetSchema&) const = default;

private:
    // Reached through fromDoc; being explicit, it keeps a raw document from turning into a
    // location unnoticed.
    explicit LocalAssetSchema(const nlohmann::ordered_json& doc);

    QString m_defaultDisplayName;
    std::optional<QString> m_description;
    std::vector<LocalSituationSchema> m_localSituations;
    // Linked to m_localSituations by the situation text alone; nothing in this class keeps the two
    // lists in step.
    std::vector<LocalSituationMusicSchema> m_musicAliasIds;
};

// The declarations a stored location needs.
DbSchemaList localAssetSchemaConfig();

} // namespace sonorell
