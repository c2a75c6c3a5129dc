/*
 * Converts between the stored alias record and the alias used in memory, leaving the variant
 * itself to the mapper of its kind. Reading turns the first link that is set into a shared variant
 * and notes its kind, which gives the model its type text. Writing copies the model's fields into
 * a record without links and then sets the one link chosen by the variant's own kind.
 */
#include "common/models/alias/alias_mapper.h"

#include "common/models/alias/typed_alias.h"

#include <type_traits>

namespace sonorell {

namespace {

// Narrows the alias's variant to Model and maps it. The result of variantAs is dereferenced at
// once, so this may be called only where a variant exists and its kind has been matched to Model,
// as in the switch of mapToB.
template <typename Model, typename Mapper> auto mappedVariant(const Alias& alias, const Mapper& mapper)
{
    return mapper.mapToB(*TypedAliases::variantAs<Model>(alias, AliasMapper::kTypeName));
}

} // namespace

Alias AliasMapper::mapToA(const AliasSchema& schema) const
{
    // Set together by takeFirst, so the kind is empty exactly when the variant is.
    std::shared_ptr<const AssetVariant> variant;
    std::optional<AssetVariantType> kind;
    const auto takeFirst = [&](const auto& link, const auto& mapper, AssetVariantType linkKind) {
        // A variant already taken blocks the later links, so the order of the calls below is the
        // precedence: with both a music and a sound link set, the music variant wins.
        if (variant || !link) {
            return;
        }
        using Model = std::decay_t<decltype(mapper.mapToA(*link))>;
        variant = std::make_shared<const Model>(mapper.mapToA(*link));
        kind = linkKind;
    };
    takeFirst(schema.globalAssetVariant(), m_globalAssetMapper, AssetVariantType::global);
    takeFirst(schema.localAssetVariant(), m_localAssetMapper, AssetVariantType::local);
    takeFirst(schema.musicAssetVariant(), m_musicAssetMapper, AssetVariantType::music);
    takeFirst(schema.soundAssetVariant(), m_soundAssetMapper, AssetVariantType::sound);
    takeFirst(schema.presetAssetVariant(), m_presetDataMapper, AssetVariantType::preset);
    takeFirst(schema.skinAssetVariant(), m_skinAssetMapper, AssetVariantType::skin);
    takeFirst(schema.locSitMusicAssetVariant(), m_locSitMusicMapAssetMapper, AssetVariantType::srmap);
    takeFirst(schema.configurationAssetVariant(), m_configurationMapper, AssetVariantType::srconfig);
    takeFirst(schema.universeAssetVariant(), m_universeMapper, AssetVariantType::universe);

    // The stored production code is not passed on, because the AliasModel constructor reads it
    // from the tags. The back-end ids are not stored either and stay empty in the model.
    AliasModel model({
        .aliasIsPrivate = schema.aliasIsPrivate(),
        .assetVariantIsPrivate = schema.assetVariantIsPrivate(),
        .name = schema.name(),
        .comment = schema.comment(),
        .tags = schema.tags(),
        .assetVariantProductionCode = schema.assetVariantProductionCode(),
        .packageIds = schema.packageIds(),
        .assetTypeAsString = kind ? std::optional(AssetVariantTypes::displayName(*kind)) : std::nullopt,
    });
    return Alias(std::move(model), std::move(variant));
}

AliasSchema AliasMapper::mapToB(const Alias& alias) const
{
    const AliasModel& model = alias.aliasModel();
    const auto& variant = alias.assetVariant();
    // Without a variant the privacy flag is stored as false, even when the model says private. An
    // absent package list comes back from mapToA as an empty one.
    AliasSchema schema({
        .aliasProductionCode = model.aliasProductionCode(),
        .aliasIsPrivate = model.aliasIsPrivate(),
        .name = model.name(),
        .comment = model.comment(),
        .tags = model.tags(),
        .assetVariantProductionCode = model.assetVariantProductionCode(),
        .assetVariantIsPrivate = variant && !variant->orrinAssetVariantId().has_value(),
        .packageIds = model.packageIds().value_or(QList<qint64>()),
    });
    if (!variant) {
        return schema;
    }
    // The variant's own kind decides, not the model's type text, which may be absent or unparsed.
    switch (variant->getAssetVariantType()) {
    case AssetVariantType::global:
        schema.setGlobalAssetVariant(mappedVariant<GlobalAsset>(alias, m_globalAssetMapper));
        break;
    case AssetVariantType::local:
        schema.setLocalAssetVariant(mappedVariant<LocalAsset>(alias, m_localAssetMapper));
        break;
    case AssetVariantType::music:
        schema.setMusicAssetVariant(mappedVariant<MusicAsset>(alias, m_musicAssetMapper));
        break;
    case AssetVariantType::sound:
        schema.setSoundAssetVariant(mappedVariant<SoundAsset>(alias, m_soundAssetMapper));
        break;
    case AssetVariantType::preset:
        schema.setPresetAssetVariant(mappedVariant<PresetData>(alias, m_presetDataMapper));
        break;
    case AssetVariantType::skin:
        schema.setSkinAssetVariant(mappedVariant<SkinAsset>(alias, m_skinAssetMapper));
        break;
    case AssetVariantType::srmap:
        schema.setLocSitMusicAssetVariant(
            mappedVariant<LocSitMusicMapAsset>(alias, m_locSitMusicMapAssetMapper));
        break;
    case AssetVariantType::srconfig:
        schema.setConfigurationAssetVariant(mappedVariant<ConfigurationAsset>(alias, m_configurationMapper));
        break;
    case AssetVariantType::universe:
        schema.setUniverseAssetVariant(mappedVariant<Universe>(alias, m_universeMapper));
        break;
    default:
        // No other kind is ever a stored variant: the record stays unlinked.
        break;
    }
    return schema;
}

} // namespace sonorell
