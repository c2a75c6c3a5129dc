#pragma once

#include "common/models/global_config/global_config_schema.h"
#include "common/models/legacy/scene_config_schema_old.h"
#include "common/models/local_config/local_config_schema.h"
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

// A preset in the version-4 layout, stored as "PresetDataSchema": its alias is an integer id and
// its scenes are objects stored by themselves, which the preset lists.
class PresetDataSchemaOld {
public:
    // Every member has an initialiser, so that designated initialisers may leave any out.
    struct Fields {
        QString id {};
        std::optional<qint64> aliasId {};
        std::optional<qint64> assetVariantId {};
        std::optional<QString> orrinAssetVariantHash {};
        std::optional<QString> orrinAssetVariantProductionCode {};
        qint64 defaultLocal = 0;
        QString soundPanelName {};
        QString defaultSituation {};
        QString defaultDisplayName {};
        QStringList tags {};
        std::vector<LocalConfigSchema> locals {};
        std::vector<GlobalConfigSchema> globals {};
        std::vector<SoundConfigSchema> sounds {};
        std::vector<SceneConfigSchemaOld> scenes {};
        std::vector<SpecialConfigSchema> special {};
    };

    explicit PresetDataSchemaOld(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    static DbSchemaRef schema();

    const QString& id() const { return m_fields.id; }
    const std::optional<qint64>& aliasId() const { return m_fields.aliasId; }
    const std::optional<qint64>& assetVariantId() const { return m_fields.assetVariantId; }
    const std::optional<QString>& orrinAssetVariantHash() const { return m_fields.orrinAssetVariantHash; }
    const std::optional<QString>& orrinAssetVariantProductionCode() const
    {
        return m_fields.orrinAssetVariantProductionCode;
    }
    qint64 defaultLocal() const { return m_fields.defaultLocal; }
    const QString& soundPanelName() const { return m_fields.soundPanelName; }
    const QString& defaultSituation() const { return m_fields.defaultSituation; }
    const QString& defaultDisplayName() const { return m_fields.defaultDisplayName; }
    const QStringList& tags() const { return m_fields.tags; }
    const std::vector<LocalConfigSchema>& locals() const { return m_fields.locals; }
    const std::vector<GlobalConfigSchema>& globals() const { return m_fields.globals; }
    const std::vector<SoundConfigSchema>& sounds() const { return m_fields.sounds; }
    const std::vector<SceneConfigSchemaOld>& scenes() const { return m_fields.scenes; }
    const std::vector<SpecialConfigSchema>& special() const { return m_fields.special; }

    // The document to add. Its scenes go in whole, so adding it adds them as new scene objects;
    // a scene that another preset already lists is linked by its row in the document instead.
    nlohmann::ordered_json toDoc() const;
    static PresetDataSchemaOld fromDoc(const nlohmann::ordered_json& doc);
    // Every property in declared order, lists of objects as lists of their maps.
    OrderedTextMap toMap() const;
    // Only "id", for the alias row's map of its linked preset.
    OrderedTextMap toMap2() const;

private:
    Fields m_fields;
};

// The preset's object types as the version-4 type list includes them, in this order.
DbSchemaList presetDataSchemaConfigOld();

} // namespace sonorell
