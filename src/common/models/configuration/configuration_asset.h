#pragma once

#include "common/json/json_fields.h"
#include "common/models/app_playback_config/app_playback_config.h"
#include "common/models/asset_variant/asset_variant.h"
#include "common/models/target_curves/target_curves.h"
#include "common/utils/uuid_value.h"

#include <QString>

#include <optional>

namespace sonorell {

// The configuration content: playback timing, target curves and the playlist lengths. Its kind is
// always srconfig, whatever orrinAssetVariantType holds. Immutable.
class ConfigurationAsset : public AssetVariant {
public:
    static constexpr const char* kTypeName = "ConfigurationAsset";

    // Every member except the three the asset cannot do without has an initialiser, so that
    // designated initialisers may leave them out.
    struct Fields {
        UuidValue id;
        AppPlaybackConfig playback;
        TargetCurves targetCurves;
        std::optional<qint64> musicHistoryLength {};
        std::optional<qint64> playlistLength {};
        std::optional<QString> orrinAssetVariantHash {};
        std::optional<qint64> orrinAssetVariantId {};
        std::optional<QString> orrinAssetVariantProductionCode {};
        std::optional<AssetVariantType> orrinAssetVariantType {};

        bool operator==(const Fields&) const = default;
    };

    explicit ConfigurationAsset(Fields fields);

    // The document of a .srconfig file: its "config" member must be an object, else
    // UnexceptedFieldTypeException. The lengths are read from texts holding an integer literal
    // (a text that is none gives absent; a JSON number is a type error). No back-end values.
    static ConfigurationAsset fromJson(const Json& document);
    // A new lower-case version 1 id, the built-in playback block and curves, and the current
    // process-wide playlist lengths.
    static ConfigurationAsset defaults();

    // The given back-end values replace their fields; the kind becomes srconfig.
    ConfigurationAsset copyWith(std::optional<QString> orrinAssetVariantHash = std::nullopt,
        std::optional<qint64> orrinAssetVariantId = std::nullopt,
        std::optional<QString> orrinAssetVariantProductionCode = std::nullopt) const;

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::srconfig; }
    std::optional<qint64> orrinAssetVariantId() const override { return m_fields.orrinAssetVariantId; }
    std::optional<QString> orrinAssetVariantProductionCode() const override
    {
        return m_fields.orrinAssetVariantProductionCode;
    }
    std::optional<QString> orrinAssetVariantHash() const override { return m_fields.orrinAssetVariantHash; }
    std::optional<UuidValue> id() const override { return m_fields.id; }

    const UuidValue& uuid() const { return m_fields.id; }
    const AppPlaybackConfig& playback() const { return m_fields.playback; }
    const TargetCurves& targetCurves() const { return m_fields.targetCurves; }
    const std::optional<qint64>& musicHistoryLength() const { return m_fields.musicHistoryLength; }
    const std::optional<qint64>& playlistLength() const { return m_fields.playlistLength; }
    const std::optional<AssetVariantType>& orrinAssetVariantType() const
    {
        return m_fields.orrinAssetVariantType;
    }

    // The configuration object without the "config" wrapper; the lengths as integers or null.
    Json toJson() const;

    // Four lines: the id and lengths, the back-end values, the playback parts and the curves.
    QString toString() const override;

    bool operator==(const ConfigurationAsset& other) const { return m_fields == other.m_fields; }

private:
    Fields m_fields;
};

} // namespace sonorell
