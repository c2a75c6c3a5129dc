#pragma once

#include "common/models/global_config/global_config_schema.h"
#include "common/models/local_config/local_config_schema.h"
#include "common/models/preset_data/preset_defaults.h"
#include "common/models/scene_config/scene_config_schema.h"
#include "common/models/situation_mapping_config/situation_mapping_config_schema.h"
#include "common/models/sound_config/sound_config_schema.h"
#include "common/models/special_config/special_config_schema.h"
#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// A stored preset: one record with its buttons, globals, specials, situation labels and scenes
// embedded. The key is the preset's UUID in lower case.
class PresetDataSchema {
public:
    // The properties with declared defaults start with them.
    struct Fields {
        // The primary key in schema(). It starts empty, and this class neither checks it nor
        // changes its case, so whoever fills it supplies the lower-case form.
        QString id {};
        std::optional<QString> aliasProductionCode {};
        std::optional<qint64> assetVariantId {};
        std::optional<QString> orrinAssetVariantHash {};
        std::optional<QString> orrinAssetVariantProductionCode {};
        // PresetDataMapper casts this to int for the model, so a value stored here has to fit one.
        qint64 defaultLocal = PresetDefaults::kDefaultLocal;
        // The defaults are plain C strings decoded as Latin-1, here and in the three fields below;
        // a default with characters outside Latin-1 would need another decoding.
        QString soundPanelName = QString::fromLatin1(PresetDefaults::kSoundPanelName);
        QString locsitPanelName = QString::fromLatin1(PresetDefaults::kLocsitPanelName);
        QString defaultSituation = QString::fromLatin1(PresetDefaults::kDefaultSituation);
        QString defaultDisplayName = QString::fromLatin1(PresetDefaults::kDefaultDisplayName);
        std::optional<QString> skinAliasProductionCode {};
        // Unparsed key=value texts such as category=Factory. The record also keeps texts that
        // PresetData would leave out as malformed.
        QStringList tags {};
        // This list and the ones below hold their records by value, so copying a preset record
        // copies all the embedded ones.
        std::vector<LocalConfigSchema> locals {};
        std::vector<GlobalConfigSchema> globals {};
        std::vector<SoundConfigSchema> sounds {};
        std::vector<SceneConfigSchema> scenes {};
        // Singular here and in the stored document; the model calls the same list specials.
        std::vector<SpecialConfigSchema> special {};
        // The record keeps all entries, although the model uses only the first.
        std::vector<SituationMappingConfigSchema> situationMapping {};
    };

    // Takes the struct by value and moves it in, so a temporary Fields passes its lists on without
    // copying them.
    explicit PresetDataSchema(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    static DbSchemaRef schema();

    const QString& id() const { return m_fields.id; }
    const std::optional<QString>& aliasProductionCode() const { return m_fields.aliasProductionCode; }
    const std::optional<qint64>& assetVariantId() const { return m_fields.assetVariantId; }
    const std::optional<QString>& orrinAssetVariantHash() const { return m_fields.orrinAssetVariantHash; }
    const std::optional<QString>& orrinAssetVariantProductionCode() const
    {
        return m_fields.orrinAssetVariantProductionCode;
    }
    qint64 defaultLocal() const { return m_fields.defaultLocal; }
    const QString& soundPanelName() const { return m_fields.soundPanelName; }
    const QString& locsitPanelName() const { return m_fields.locsitPanelName; }
    const QString& defaultSituation() const { return m_fields.defaultSituation; }
    const QString& defaultDisplayName() const { return m_fields.defaultDisplayName; }
    const std::optional<QString>& skinAliasProductionCode() const { return m_fields.skinAliasProductionCode; }
    const QStringList& tags() const { return m_fields.tags; }
    const std::vector<LocalConfigSchema>& locals() const { return m_fields.locals; }
    const std::vector<GlobalConfigSchema>& globals() const { return m_fields.globals; }
    const std::vector<SoundConfigSchema>& sounds() const { return m_fields.sounds; }
    const std::vector<SceneConfigSchema>& scenes() const { return m_fields.scenes; }
    const std::vector<SpecialConfigSchema>& special() const { return m_fields.special; }
    const std::vector<SituationMappingConfigSchema>& situationMapping() const
    {
        return m_fields.situationMapping;
    }

    // Lists change through the lists themselves.
    QStringList& tags() { return m_fields.tags; }
    // On a non-const record these overloads are chosen even for plain reading. The references live
    // no longer than the record, and adding or removing elements can invalidate references to the
    // elements themselves.
    std::vector<LocalConfigSchema>& locals() { return m_fields.locals; }
    std::vector<GlobalConfigSchema>& globals() { return m_fields.globals; }
    std::vector<SoundConfigSchema>& sounds() { return m_fields.sounds; }
    std::vector<SceneConfigSchema>& scenes() { return m_fields.scenes; }
    std::vector<SpecialConfigSchema>& special() { return m_fields.special; }
    std::vector<SituationMappingConfigSchema>& situationMapping() { return m_fields.situationMapping; }

    // The id is the primary key, so a new one makes this object stand for a different stored
    // record.
    void setId(QString id) { m_fields.id = std::move(id); }
    // Passing std::nullopt clears the value, here and in the other optional setters;
    // PresetData::copyWith has no way to do that.
    void setAliasProductionCode(std::optional<QString> code)
    {
        m_fields.aliasProductionCode = std::move(code);
    }
    void setAssetVariantId(std::optional<qint64> id) { m_fields.assetVariantId = id; }
    void setOrrinAssetVariantHash(std::optional<QString> hash)
    {
        m_fields.orrinAssetVariantHash = std::move(hash);
    }
    void setOrrinAssetVariantProductionCode(std::optional<QString> code)
    {
        m_fields.orrinAssetVariantProductionCode = std::move(code);
    }
    void setDefaultLocal(qint64 defaultLocal) { m_fields.defaultLocal = defaultLocal; }
    void setSoundPanelName(QString name) { m_fields.soundPanelName = std::move(name); }
    void setLocsitPanelName(QString name) { m_fields.locsitPanelName = std::move(name); }
    void setDefaultSituation(QString situation) { m_fields.defaultSituation = std::move(situation); }
    void setDefaultDisplayName(QString name) { m_fields.defaultDisplayName = std::move(name); }
    void setSkinAliasProductionCode(std::optional<QString> code)
    {
        m_fields.skinAliasProductionCode = std::move(code);
    }

    // This header includes only nlohmann's forward declarations, so code that works with the
    // document needs the full JSON header.
    nlohmann::ordered_json toDoc() const;
    static PresetDataSchema fromDoc(const nlohmann::ordered_json& doc);
    // Every property in declared order, embedded objects as their maps.
    OrderedTextMap toMap() const;
    // Only "id", for the alias record's map of its linked preset.
    OrderedTextMap toMap2() const;

private:
    Fields m_fields;
};

// The preset's object types as the current database layout includes them, in this order.
DbSchemaList presetDataSchemaConfig();

} // namespace sonorell
