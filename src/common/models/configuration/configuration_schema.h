#pragma once

#include "common/models/app_playback_config/app_playback_config_schema.h"
#include "common/models/target_curves/target_curves_schema.h"
#include "common/persistence/db_schema_ref.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace sonorell {

// The stored configuration asset, keyed by its id. orrinAssetVariantType holds the back end's
// text for the kind ("SRConfig").
class ConfigurationSchema {
public:
    // Every member but the id has an initialiser, so that designated initialisers may leave any out.
    struct Fields {
        // Plain text here; it becomes a UuidValue, lower-cased, only when the mapper builds the
        // asset.
        QString id;
        // May be absent in a row, as may the curves, but mapToA then throws ArgumentError.
        std::optional<AppPlaybackConfigSchema> playback {};
        std::optional<TargetCurvesSchema> targetCurves {};
        // Absent means that no length is known, which is different from a length of 0; the mapper
        // keeps the two apart.
        std::optional<qint64> musicHistoryLength {};
        std::optional<qint64> playlistLength {};
        std::optional<QString> orrinAssetVariantHash {};
        std::optional<qint64> orrinAssetVariantId {};
        std::optional<QString> orrinAssetVariantProductionCode {};
        // Kept as text and not as the enum, so a row can carry whatever was stored; it is parsed
        // only in mapToA.
        std::optional<QString> orrinAssetVariantType {};

        // Compares member by member, so two rows are equal only if their embedded blocks are equal
        // too.
        bool operator==(const Fields&) const = default;
    };

    explicit ConfigurationSchema(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    // Returns the same shared declaration on every call.
    static DbSchemaRef schema();

    const QString& id() const { return m_fields.id; }
    const std::optional<AppPlaybackConfigSchema>& playback() const { return m_fields.playback; }
    const std::optional<TargetCurvesSchema>& targetCurves() const { return m_fields.targetCurves; }
    const std::optional<qint64>& musicHistoryLength() const { return m_fields.musicHistoryLength; }
    const std::optional<qint64>& playlistLength() const { return m_fields.playlistLength; }
    const std::optional<QString>& orrinAssetVariantHash() const { return m_fields.orrinAssetVariantHash; }
    const std::optional<qint64>& orrinAssetVariantId() const { return m_fields.orrinAssetVariantId; }
    const std::optional<QString>& orrinAssetVariantProductionCode() const
    {
        return m_fields.orrinAssetVariantProductionCode;
    }
    const std::optional<QString>& orrinAssetVariantType() const { return m_fields.orrinAssetVariantType; }
    // The id is declared as the primary key, so a changed id makes this object stand for another
    // row.
    void setId(QString id) { m_fields.id = std::move(id); }
    // Passing std::nullopt clears the block; the row can then no longer be mapped to an asset.
    void setPlayback(std::optional<AppPlaybackConfigSchema> playback)
    {
        m_fields.playback = std::move(playback);
    }
    void setTargetCurves(std::optional<TargetCurvesSchema> curves)
    {
        m_fields.targetCurves = std::move(curves);
    }
    // No range check is made: zero and negative lengths are stored as given.
    void setMusicHistoryLength(std::optional<qint64> length) { m_fields.musicHistoryLength = length; }
    void setPlaylistLength(std::optional<qint64> length) { m_fields.playlistLength = length; }
    void setOrrinAssetVariantHash(std::optional<QString> hash)
    {
        m_fields.orrinAssetVariantHash = std::move(hash);
    }
    void setOrrinAssetVariantId(std::optional<qint64> id) { m_fields.orrinAssetVariantId = id; }
    void setOrrinAssetVariantProductionCode(std::optional<QString> code)
    {
        m_fields.orrinAssetVariantProductionCode = std::move(code);
    }
    void setOrrinAssetVariantType(std::optional<QString> type)
    {
        m_fields.orrinAssetVariantType = std::move(type);
    }

    nlohmann::ordered_json toDoc() const;
    static ConfigurationSchema fromDoc(const nlohmann::ordered_json& doc);

    bool operator==(const ConfigurationSchema&) const = default;

private:
    Fields m_fields;
};

// The types a stored configuration needs, the top-level type first: ConfigurationSchema, the
// seven types of the playback block, TargetCurvesSchema and FormulaSchema.
DbSchemaList configurationSchemaConfig();

} // namespace sonorell
