/*
 * Creates, reads, writes and copies the data of a preset. Every route to a new preset here,
 * whether empty, fromJson or copyWith, fills a Fields record and passes it to the constructor,
 * which parses the tag texts into m_tags and empties the text list. From then on m_tags alone
 * holds the tags, and toJson and copyWith turn them back into texts. Scenes, specials and
 * situation mappings are held through shared pointers to const objects, the other configs as
 * values.
 */
#include "common/models/preset_data/preset_data.h"

#include "common/models/special_config/constants_global.h"
#include "common/extensions/vector_extension.h"
#include "common/models/json_record.h"
#include "common/models/meta/meta_json.h"
#include "common/models/preset_data/preset_defaults.h"
#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"
#include "common/utils/alias_tag_handling/sr_category.h"
#include "common/utils/micro_date_time.h"
#include "common/utils/uuid_v1.h"

namespace sonorell {

namespace {

constexpr std::string_view kPresetDataBlock = "preset";

// Only the tags are parsed; the variant id and the display name go along as diagnostic data. All
// three must therefore be set in fields before the constructor runs.
SRAliasTagItemList parsedTags(const PresetData::Fields& fields)
{
    return SRAliasTagHandler::instance().parseTags(SRTagParserInput(fields.tags,
        SRAliasTagDiagnosticData(std::nullopt, fields.assetVariantId, fields.defaultDisplayName)));
}

// Each object becomes a const config behind a shared pointer, so copies of a preset can share it
// instead of duplicating it. The order of the array is kept.
template <typename Config> std::vector<std::shared_ptr<const Config>> readShared(const JsonList& objects)
{
    return VectorExtensions::mapEach(
        objects, [](const Json& object) { return std::make_shared<const Config>(Config::fromJson(object)); });
}

// An array that may be absent or null: empty then.
JsonList optionalObjectList(const Json& preset, std::string_view key)
{
    // The first read only tests for presence; a value that is there must still pass the object
    // list reader.
    return getJsonOptionalField<Json>(preset, key, kPresetDataBlock)
        ? getJsonObjectListField(preset, key, kPresetDataBlock)
        : JsonList();
}

template <typename Range> Json jsonArray(const Range& items)
{
    Json array = Json::array();
    for (const auto& item : items) {
        // The test picks the call: items held by pointer are reached with ->, items held by value
        // with a dot. An empty range gives [] and not null.
        if constexpr (requires { item->toJson(); }) {
            array.push_back(item->toJson());
        } else {
            array.push_back(item.toJson());
        }
    }
    return array;
}

// A number from the clock, so that presets made one after another get other names until the user
// names them.
qint64 emptyPresetNumber()
{
    // Folds the higher bits of the microsecond count onto the low 30 and keeps only those, so the
    // result lies between 0 and 1073741823. For t = 1073741829, which is 2^30 + 5, t >> 30 is 1,
    // the exclusive or gives 2^30 + 4, and the mask leaves 4.
    const qint64 t = MicroDateTime::now().microsecondsSinceEpoch();
    return (t ^ (t >> 30)) & 0x3FFFFFFF;
}

} // namespace

// parsedTags reads m_fields, not the moved-from parameter, so m_fields has to be declared before
// m_tags in the class: members are initialised in declaration order.
PresetData::PresetData(Fields fields)
    : m_fields(std::move(fields))
    , m_tags(parsedTags(m_fields))
{
    // The parsed list is what the preset holds from now on.
    m_fields.tags.clear();
}

PresetData PresetData::empty(const QString& universeTag)
{
    // Fields not named here keep their defaults, so the new preset starts without locals, globals,
    // sounds or scenes. The two tags are given as key-value texts because the constructor parses
    // them just like tags from a file.
    return PresetData({
        .id = UuidValue(createUuidV1Text()),
        .defaultLocalButtonInt = PresetDefaults::kDefaultLocal,
        .soundPanelName = QString::fromLatin1(PresetDefaults::kSoundPanelName),
        .locsitPanelName = QString::fromLatin1(PresetDefaults::kLocsitPanelName),
        .defaultSituation = QString::fromLatin1(PresetDefaults::kDefaultSituation),
        .defaultDisplayName = QStringLiteral("Empty Preset ") + QString::number(emptyPresetNumber()),
        .specials = ConstantsGlobal::defaultSpecial(),
        .tags = { createKeyValueString(SRAliasTag::category, categoryText(SRCategory::user)),
            createKeyValueString(SRAliasTag::universe, universeTag) },
    });
}

PresetData PresetData::fromJson(const Json& document)
{
    return JsonRecord::read(document, [&] {
        const Json preset = getJsonObjectField(document, kPresetDataBlock, "document");
        Fields fields;
        fields.id = getJsonUuidField(preset, "id", kPresetDataBlock);
        fields.defaultLocalButtonInt
            = getJsonField<int>(preset, "defaultLocal", kPresetDataBlock, PresetDefaults::kDefaultLocal);
        // Saves repeating the preset and block name, and turns the Latin-1 default into the
        // QString that the reader takes.
        const auto text = [&](std::string_view key, const char* defaultValue) {
            return getJsonField<QString>(preset, key, kPresetDataBlock, QString::fromLatin1(defaultValue));
        };
        fields.soundPanelName = text("soundPanelName", PresetDefaults::kSoundPanelName);
        fields.locsitPanelName = text("locsitPanelName", PresetDefaults::kLocsitPanelName);
        fields.defaultSituation = text("defaultSituation", PresetDefaults::kDefaultSituation);
        fields.defaultDisplayName = text("defaultDisplayName", PresetDefaults::kDefaultDisplayName);
        fields.skinAliasProductionCode
            = getJsonOptionalField<QString>(preset, "skinAliasProductionCode", kPresetDataBlock);

        // All lists are fetched before any element is converted, so a missing "special" is
        // reported ahead of a faulty entry in "locals". Only sounds, tags and situationMapping may
        // be absent or null.
        const JsonList locals = getJsonObjectListField(preset, "locals", kPresetDataBlock);
        const JsonList globals = getJsonObjectListField(preset, "globals", kPresetDataBlock);
        const JsonList sounds = optionalObjectList(preset, "sounds");
        const JsonList scenes = getJsonObjectListField(preset, "scenes", kPresetDataBlock);
        const JsonList specials = getJsonObjectListField(preset, "special", kPresetDataBlock);
        // Without tags the text list stays empty, and the constructor parses an empty list.
        if (getJsonOptionalField<Json>(preset, "tags", kPresetDataBlock)) {
            fields.tags = getJsonStringListField(preset, "tags", kPresetDataBlock);
        }
        const JsonList situationMapping = optionalObjectList(preset, "situationMapping");

        fields.locals = VectorExtensions::mapEach(locals, &LocalConfig::fromJson);
        fields.globals = VectorExtensions::mapEach(globals, &GlobalConfig::fromJson);
        fields.sounds = VectorExtensions::mapEach(sounds, &SoundConfig::fromJson);
        fields.scenes = readShared<SceneConfig>(scenes);
        fields.specials = readShared<SpecialConfig>(specials);
        fields.situationMapping = readShared<SituationMappingConfig>(situationMapping);
        return PresetData(std::move(fields));
    });
}

Json PresetData::toJson() const
{
    const Fields& f = m_fields;
    Json json = Json::object();
    json["id"] = jsonString(f.id.uuid());
    json["aliasProductionCode"] = MetaJson::textOrNull(f.aliasProductionCode);
    json["orrinAssetVariantHash"] = MetaJson::textOrNull(f.orrinAssetVariantHash);
    json["orrinAssetVariantProductionCode"] = MetaJson::textOrNull(f.orrinAssetVariantProductionCode);
    json["defaultLocal"] = f.defaultLocalButtonInt;
    json["soundPanelName"] = jsonString(f.soundPanelName);
    json["locsitPanelName"] = jsonString(f.locsitPanelName);
    json["defaultSituation"] = jsonString(f.defaultSituation);
    json["defaultDisplayName"] = jsonString(f.defaultDisplayName);
    json["skinAliasProductionCode"] = MetaJson::textOrNull(f.skinAliasProductionCode);
    Json tags = Json::array();
    // Taken from m_tags because the text list in the fields is empty after construction.
    for (const QString& tag : m_tags.asKeyValueList()) {
        tags.push_back(jsonString(tag));
    }
    json["tags"] = std::move(tags);
    json["locals"] = jsonArray(f.locals);
    json["globals"] = jsonArray(f.globals);
    json["sounds"] = jsonArray(f.sounds);
    json["scenes"] = jsonArray(f.scenes);
    json["special"] = jsonArray(f.specials);
    json["situationMapping"] = jsonArray(f.situationMapping);
    return json;
}

Json PresetData::toJsonWithMeta(const PresetMetadataBlock& meta) const
{
    // The preset goes under the same "preset" key that fromJson looks for, beside the meta object,
    // so the result is a whole preset document.
    Json document = Json::object();
    document["meta"] = meta.toJson();
    document["preset"] = toJson();
    return document;
}

PresetData PresetData::copyWith(const Changes& changes) const
{
    // Starts from a full copy, and take overwrites a field only when its change is set; an unset
    // change keeps the present value.
    Fields fields = m_fields;
    const auto take = [](auto& field, const auto& change) {
        if (change) {
            field = *change;
        }
    };
    take(fields.aliasProductionCode, changes.aliasProductionCode);
    take(fields.assetVariantId, changes.assetVariantId);
    take(fields.defaultDisplayName, changes.defaultDisplayName);
    take(fields.defaultLocalButtonInt, changes.defaultLocalButtonInt);
    take(fields.globals, changes.globals);
    take(fields.id, changes.id);
    take(fields.locals, changes.locals);
    take(fields.scenes, changes.scenes);
    take(fields.situationMapping, changes.situationMapping);
    take(fields.skinAliasProductionCode, changes.skinAliasProductionCode);
    take(fields.soundPanelName, changes.soundPanelName);
    take(fields.sounds, changes.sounds);
    take(fields.specials, changes.specials);
    // The copied text list is empty, so the present tags are written back as texts for the
    // constructor to parse; without this the copy would lose them. A given list replaces all tags
    // and is not merged with them.
    fields.tags = changes.tagsAsStringList.value_or(m_tags.asKeyValueList());
    take(fields.orrinAssetVariantHash, changes.orrinAssetVariantHash);
    take(fields.orrinAssetVariantProductionCode, changes.orrinAssetVariantProductionCode);
    return PresetData(std::move(fields));
}

bool operator==(const PresetData& a, const PresetData& b)
{
    const PresetData::Fields& x = a.m_fields;
    const PresetData::Fields& y = b.m_fields;
    // Scenes and situation mappings compare as shared pointers: they match when both presets hold
    // the same objects, as a copy with unchanged scenes does. Two presets read separately from one
    // document that has scenes are therefore unequal, even though their contents agree.
    return x.id == y.id && x.aliasProductionCode == y.aliasProductionCode
        && x.assetVariantId == y.assetVariantId && x.orrinAssetVariantHash == y.orrinAssetVariantHash
        && x.orrinAssetVariantProductionCode == y.orrinAssetVariantProductionCode
        && x.defaultLocalButtonInt == y.defaultLocalButtonInt && x.soundPanelName == y.soundPanelName
        && x.defaultSituation == y.defaultSituation && x.defaultDisplayName == y.defaultDisplayName
        && x.skinAliasProductionCode == y.skinAliasProductionCode && x.locals == y.locals
        && x.globals == y.globals && x.sounds == y.sounds && x.scenes == y.scenes
        && x.situationMapping == y.situationMapping;
}

} // namespace sonorell
