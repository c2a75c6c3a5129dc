#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The map asset as stored: embedded in its alias record as the alias's map variant.
class LocSitMusicMapAssetSchema {
public:
    LocSitMusicMapAssetSchema(std::optional<qint64> orrinAssetVariantId,
        std::optional<QString> orrinAssetVariantHash, QString productionCode, QString variantName,
        QString assetName);

    // The same shared declaration is returned on every call.
    static DbSchemaRef schema();

    const std::optional<qint64>& orrinAssetVariantId() const { return m_orrinAssetVariantId; }
    const std::optional<QString>& orrinAssetVariantHash() const { return m_orrinAssetVariantHash; }
    const QString& productionCode() const { return m_productionCode; }
    const QString& variantName() const { return m_variantName; }
    const QString& assetName() const { return m_assetName; }
    void setOrrinAssetVariantId(std::optional<qint64> id) { m_orrinAssetVariantId = id; }
    void setOrrinAssetVariantHash(std::optional<QString> hash) { m_orrinAssetVariantHash = std::move(hash); }
    void setProductionCode(QString code) { m_productionCode = std::move(code); }
    void setVariantName(QString name) { m_variantName = std::move(name); }
    void setAssetName(QString name) { m_assetName = std::move(name); }

    nlohmann::ordered_json toDoc() const;
    static LocSitMusicMapAssetSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the developer's database browser; toMap2 is the short form the alias record shows.
    OrderedTextMap toMap() const;
    OrderedTextMap toMap2() const;

    // Compares all five fields, so two records that differ only in the hash are unequal.
    bool operator==(const LocSitMusicMapAssetSchema&) const = default;

private:
    // None for a private map, which has no back-end id.
    std::optional<qint64> m_orrinAssetVariantId;
    // May hold the text "dirty" in place of a real hash; this class stores it like any other and
    // leaves its meaning to LocSitMusicMapAsset.
    std::optional<QString> m_orrinAssetVariantHash;
    QString m_productionCode;
    QString m_variantName;
    QString m_assetName;
};

} // namespace sonorell
