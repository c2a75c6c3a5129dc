/*
 * Converts presets between their stored record and the immutable model, field by field. mapToA
 * gathers the converted values in a Fields object and moves it into the PresetData constructor,
 * which parses the tags; mapToB builds the record from the model's getters. Nested lists go
 * through the element mappers held as members: locals, globals and sounds by value with toA and
 * toB, the other three through mapShared and mapFromShared, because the model holds them as shared
 * pointers.
 */
#include "common/models/preset_data/preset_data_mapper.h"

#include "common/extensions/vector_extension.h"

namespace sonorell {

namespace {

using VectorExtensions::mapEach;

// Scenes, specials and situation labels are held by identity: each mapped one is a new object.
template <typename A, typename B>
std::vector<std::shared_ptr<const A>> mapShared(const IMapper<A, B>& mapper, const std::vector<B>& records)
{
    // make_shared<const A> gives exactly the element type of the returned vector; a vector of
    // shared_ptr<A> would not convert to it.
    return mapEach(
        records, [&](const B& record) { return std::make_shared<const A>(mapper.mapToA(record)); });
}

// No pointer in the list may be null, since each one is dereferenced to map its object.
template <typename A, typename B>
std::vector<B> mapFromShared(const IMapper<A, B>& mapper, const std::vector<std::shared_ptr<const A>>& models)
{
    return mapEach(models, [&](const std::shared_ptr<const A>& model) { return mapper.mapToB(*model); });
}

// The lambda holds the mapper by reference and must not outlive it; the callers pass members of
// PresetDataMapper, which live through the call.
template <typename Mapper> auto toA(const Mapper& mapper)
{
    return [&mapper](const auto& record) { return mapper.mapToA(record); };
}

template <typename Mapper> auto toB(const Mapper& mapper)
{
    return [&mapper](const auto& model) { return mapper.mapToB(model); };
}

} // namespace

PresetData PresetDataMapper::mapToA(const PresetDataSchema& schema) const
{
    PresetData::Fields fields;
    fields.id = UuidValue(idFromStored(schema.id()));
    fields.locals = mapEach(schema.locals(), toA(m_localConfigMapper));
    fields.globals = mapEach(schema.globals(), toA(m_globalConfigMapper));
    fields.sounds = mapEach(schema.sounds(), toA(m_soundConfigMapper));
    fields.scenes = mapShared(m_sceneConfigMapper, schema.scenes());
    fields.specials = mapShared(m_specialConfigMapper, schema.special());
    fields.situationMapping = mapShared(m_situationMappingConfigMapper, schema.situationMapping());
    fields.aliasProductionCode = schema.aliasProductionCode();
    fields.assetVariantId = schema.assetVariantId();
    fields.orrinAssetVariantHash = schema.orrinAssetVariantHash();
    fields.orrinAssetVariantProductionCode = schema.orrinAssetVariantProductionCode();
    // The record has 64 bits and the model an int, so only values in the int range come through
    // unchanged.
    fields.defaultLocalButtonInt = static_cast<int>(schema.defaultLocal());
    fields.soundPanelName = schema.soundPanelName();
    fields.locsitPanelName = schema.locsitPanelName();
    fields.defaultSituation = schema.defaultSituation();
    fields.defaultDisplayName = schema.defaultDisplayName();
    fields.skinAliasProductionCode = schema.skinAliasProductionCode();
    // Malformed texts are dropped when the constructor parses them, so a record mapped to a model
    // and back can return with fewer tags.
    fields.tags = schema.tags();
    return PresetData(std::move(fields));
}

PresetDataSchema PresetDataMapper::mapToB(const PresetData& presetData) const
{
    // Designated initializers must follow the declaration order of PresetDataSchema::Fields. A
    // field left out here still compiles and takes its default from that struct.
    return PresetDataSchema({
        .id = presetData.uuid().uuid(),
        .aliasProductionCode = presetData.aliasProductionCode(),
        .assetVariantId = presetData.assetVariantId(),
        .orrinAssetVariantHash = presetData.orrinAssetVariantHash(),
        .orrinAssetVariantProductionCode = presetData.orrinAssetVariantProductionCode(),
        .defaultLocal = presetData.defaultLocalButtonInt(),
        .soundPanelName = presetData.soundPanelName(),
        .locsitPanelName = presetData.locsitPanelName(),
        .defaultSituation = presetData.defaultSituation(),
        .defaultDisplayName = presetData.defaultDisplayName(),
        .skinAliasProductionCode = presetData.skinAliasProductionCode(),
        .tags = presetData.tags().asKeyValueList(),
        .locals = mapEach(presetData.locals(), toB(m_localConfigMapper)),
        .globals = mapEach(presetData.globals(), toB(m_globalConfigMapper)),
        .sounds = mapEach(presetData.sounds(), toB(m_soundConfigMapper)),
        .scenes = mapFromShared(m_sceneConfigMapper, presetData.scenes()),
        .special = mapFromShared(m_specialConfigMapper, presetData.specials()),
        .situationMapping = mapFromShared(m_situationMappingConfigMapper, presetData.situationMapping()),
    });
}

} // namespace sonorell
