#pragma once

#include "common/json/json_fields.h"
#include "common/models/asset_variant/asset_variant.h"
#include "common/models/global_config/global_config.h"
#include "common/models/local_config/local_config.h"
#include "common/models/meta/preset_metadata_block.h"
#include "common/models/scene_config/scene_config.h"
#include "common/models/situation_mapping_config/situation_mapping_config.h"
#include "common/models/sound_config/sound_config.h"
#include "common/models/special_config/special_config.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_item_list.h"
#include "common/utils/uuid_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sonorell {

// One preset: the soundboard's layout, its saved scenes and its alias tags. Immutable; a change
// is a copy (copyWith).
//
// Equal over fifteen fields: every field but locsitPanelName, specials and tags. Location, sound
// and global buttons compare by value; scenes and situation mappings by identity (they are shared
// pointers), so two presets read apart from one document differ when they have scenes.
class PresetData : public AssetVariant {
public:
    struct Fields {
        UuidValue id {};
        std::optional<QString> aliasProductionCode {};
        std::optional<qint64> assetVariantId {};
        std::optional<QString> orrinAssetVariantHash {};
        std::optional<QString> orrinAssetVariantProductionCode {};
        int defaultLocalButtonInt = 0;
        QString soundPanelName {};
        QString locsitPanelName {};
        QString defaultSituation {};
        QString defaultDisplayName {};
        // None or the empty text: the default skin.
        std::optional<QString> skinAliasProductionCode {};
        std::vector<LocalConfig> locals {};
        std::vector<GlobalConfig> globals {};
        std::vector<SoundConfig> sounds {};
        std::vector<SceneConfigRef> scenes {};
        std::vector<SpecialConfigRef> specials {};
        // Only the first entry is used.
        std::vector<SituationMappingConfigRef> situationMapping {};
        // key=value texts, parsed at construction; malformed ones are reported and left out.
        QStringList tags {};
    };

    // What copyWith replaces; what is not given stays. defaultSituation and locsitPanelName always
    // stay, and an optional field cannot be set back to none.
    struct Changes {
        std::optional<QString> aliasProductionCode {};
        std::optional<qint64> assetVariantId {};
        std::optional<QString> defaultDisplayName {};
        std::optional<int> defaultLocalButtonInt {};
        std::optional<std::vector<GlobalConfig>> globals {};
        std::optional<UuidValue> id {};
        std::optional<std::vector<LocalConfig>> locals {};
        std::optional<std::vector<SceneConfigRef>> scenes {};
        std::optional<std::vector<SituationMappingConfigRef>> situationMapping {};
        std::optional<QString> skinAliasProductionCode {};
        std::optional<QString> soundPanelName {};
        std::optional<std::vector<SoundConfig>> sounds {};
        std::optional<std::vector<SpecialConfigRef>> specials {};
        std::optional<QStringList> tagsAsStringList {};
        std::optional<QString> orrinAssetVariantHash {};
        std::optional<QString> orrinAssetVariantProductionCode {};
    };

    explicit PresetData(Fields fields);

    // A new empty user preset of the universe with this tag: a fresh id, the name "Empty Preset "
    // and a number from the clock, the tags "category=User" and "universe=<tag>", and the default
    // special buttons.
    static PresetData empty(const QString& universeTag);
    // The whole .srpreset document; only its "preset" object is read. Any failure raises one
    // SRWrappedException whose data is the document's text.
    static PresetData fromJson(const Json& document);

    // The "preset" object: every key, in order, null for none; the back-end variant id is left out.
    Json toJson() const;
    // The whole document: "meta" (the block) and "preset".
    Json toJsonWithMeta(const PresetMetadataBlock& meta) const;

    PresetData copyWith(const Changes& changes) const;
    PresetData copyWith() const { return copyWith(Changes()); }

    // The preset's UUID; always set.
    std::optional<UuidValue> id() const override { return m_fields.id; }
    const UuidValue& uuid() const { return m_fields.id; }
    const std::optional<QString>& aliasProductionCode() const { return m_fields.aliasProductionCode; }
    const std::optional<qint64>& assetVariantId() const { return m_fields.assetVariantId; }
    int defaultLocalButtonInt() const { return m_fields.defaultLocalButtonInt; }
    const QString& soundPanelName() const { return m_fields.soundPanelName; }
    const QString& locsitPanelName() const { return m_fields.locsitPanelName; }
    const QString& defaultSituation() const { return m_fields.defaultSituation; }
    const QString& defaultDisplayName() const { return m_fields.defaultDisplayName; }
    const std::optional<QString>& skinAliasProductionCode() const { return m_fields.skinAliasProductionCode; }
    const std::vector<LocalConfig>& locals() const { return m_fields.locals; }
    const std::vector<GlobalConfig>& globals() const { return m_fields.globals; }
    const std::vector<SoundConfig>& sounds() const { return m_fields.sounds; }
    const std::vector<SceneConfigRef>& scenes() const { return m_fields.scenes; }
    const std::vector<SpecialConfigRef>& specials() const { return m_fields.specials; }
    const std::vector<SituationMappingConfigRef>& situationMapping() const
    {
        return m_fields.situationMapping;
    }
    const SRAliasTagItemList& tags() const { return m_tags; }

    AssetVariantType getAssetVariantType() const override { return AssetVariantType::preset; }
    std::optional<qint64> orrinAssetVariantId() const override { return m_fields.assetVariantId; }
    std::optional<QString> orrinAssetVariantProductionCode() const override
    {
        return m_fields.orrinAssetVariantProductionCode;
    }
    std::optional<QString> orrinAssetVariantHash() const override { return m_fields.orrinAssetVariantHash; }

    friend bool operator==(const PresetData& a, const PresetData& b);

private:
    Fields m_fields;
    SRAliasTagItemList m_tags;
};

} // namespace sonorell
