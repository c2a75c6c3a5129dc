/*
 * Builds aliases from their models by asking the data providers, one kind after another, which of
 * them holds the variant. Both entry points run two separate walks through firstFound: one for the
 * type text, by back-end id, and one for the variant, by id or by production code. The order
 * arrays decide which kind wins when several hold the same key, and findById and
 * findByProductionCode map a kind to its provider. The tasks use this object's providers while
 * they run, so the factory must outlive them.
 */
#include "common/models/alias/alias_factory.h"

#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_asset_data_provider.h"
#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/data_providers/universe/i_universe_data_provider.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/content_exceptions.h"

#include <array>

namespace sonorell {

namespace {

// The kind whose type text an alias gets: the first that holds the back-end id, in this order.
constexpr std::array kTypeOrder { AssetVariantType::global, AssetVariantType::local, AssetVariantType::music,
    AssetVariantType::sound, AssetVariantType::preset, AssetVariantType::skin, AssetVariantType::srmap,
    AssetVariantType::srconfig, AssetVariantType::universe };

// The kind whose variant an alias gets by back-end id.
constexpr std::array kVariantByIdOrder { AssetVariantType::global, AssetVariantType::music,
    AssetVariantType::sound, AssetVariantType::local, AssetVariantType::preset, AssetVariantType::skin,
    AssetVariantType::srmap, AssetVariantType::srconfig, AssetVariantType::universe };

// By production code; configurations and universes are never linked so.
constexpr std::array kVariantByProductionCodeOrder { AssetVariantType::global, AssetVariantType::music,
    AssetVariantType::sound, AssetVariantType::local, AssetVariantType::skin, AssetVariantType::preset,
    AssetVariantType::srmap };

// The kind's lookup with its model shared as a variant.
template <typename Model>
QCoro::Task<std::shared_ptr<const AssetVariant>> shared(QCoro::Task<std::optional<Model>> lookup)
{
    // The task was taken by value and so lives in this coroutine's frame until it has finished.
    std::optional<Model> found = co_await std::move(lookup);
    if (!found) {
        co_return std::shared_ptr<const AssetVariant>();
    }
    // Model must derive from AssetVariant for this pointer to convert to the return type.
    co_return std::make_shared<const Model>(std::move(*found));
}

[[noreturn]] void noProviderFor(AssetVariantType type)
{
    throw ArgumentError(QStringLiteral("AliasFactory: no data provider for ") + enumText(type));
}

} // namespace

AliasFactory::AliasFactory(Providers providers)
    : m_providers(std::move(providers))
{
}

// A missing variant is no error here: without an id, or with an id no provider knows, the alias
// comes back without one. The two walks rank kinds differently, so an id held by both local and
// music, but not global, gives local's type text with the music variant.
QCoro::Task<Alias> AliasFactory::fromOrrinAssetVariantId(AliasModel model)
{
    const std::optional<QString> type = co_await determineAssetType(model);
    if (!model.orrinAssetVariantId()) {
        co_return Alias(model.copyWith(type));
    }
    std::shared_ptr<const AssetVariant> variant
        = co_await getByOrrinAssetVariantId(*model.orrinAssetVariantId());
    co_return Alias(model.copyWith(type), std::move(variant));
}

// Here the variant is required, and a code that no provider knows throws. The type text still
// comes from the model's back-end id, not from the variant found, so it is empty for a model
// without an id.
QCoro::Task<Alias> AliasFactory::fromOrrinAssetVariantProductionCode(AliasModel model)
{
    std::shared_ptr<const AssetVariant> variant
        = co_await getByOrrinAssetVariantProductionCode(model.assetVariantProductionCode());
    const std::optional<QString> type = co_await determineAssetType(model);
    if (!variant) {
        throw NoAssetVariantByProductionCodeException(
            model.aliasProductionCode(), model.assetVariantProductionCode());
    }
    co_return Alias(model.copyWith(type), std::move(variant));
}

// The model is a reference into the caller's frame, which stays alive because the caller awaits
// this task at once. The id is copied out before the first suspension.
QCoro::Task<std::optional<QString>> AliasFactory::determineAssetType(const AliasModel& model)
{
    if (!model.orrinAssetVariantId()) {
        co_return std::nullopt;
    }
    const qint64 id = *model.orrinAssetVariantId();
    // Kept in a local: GCC 12 destroys a lambda made inside a co_await expression twice.
    const Lookup byId = [this, id](AssetVariantType type) { return findById(type, id); };
    const Found found = co_await firstFound(kTypeOrder, byId);
    if (!found.type) {
        co_return std::nullopt;
    }
    co_return AssetVariantTypes::displayName(*found.type);
}

QCoro::Task<std::shared_ptr<const AssetVariant>> AliasFactory::getByOrrinAssetVariantId(qint64 id)
{
    const Lookup byId = [this, id](AssetVariantType type) { return findById(type, id); };
    const Found found = co_await firstFound(kVariantByIdOrder, byId);
    co_return found.variant;
}

// The code is taken by value and copied into the lambda, so it stays valid through each suspension
// of the walk.
QCoro::Task<std::shared_ptr<const AssetVariant>> AliasFactory::getByOrrinAssetVariantProductionCode(
    QString code)
{
    const Lookup byCode = [this, code](AssetVariantType type) { return findByProductionCode(type, code); };
    const Found found = co_await firstFound(kVariantByProductionCodeOrder, byCode);
    co_return found.variant;
}

// Asks one provider at a time and stops at the first hit: an id held only by sound costs four
// lookups in kTypeOrder, after global, local and music. No hit gives a Found without type or
// variant. Order and lookup are references held across suspensions, so callers must keep them
// alive until the task ends; they pass constants and a local of their own.
QCoro::Task<AliasFactory::Found> AliasFactory::firstFound(
    std::span<const AssetVariantType> order, const Lookup& lookup)
{
    for (const AssetVariantType type : order) {
        std::shared_ptr<const AssetVariant> variant = co_await lookup(type);
        if (variant) {
            co_return Found { type, std::move(variant) };
        }
    }
    co_return Found {};
}

// Not a coroutine itself: it passes on the task made by shared, and an unhandled kind throws from
// the call, inside firstFound's loop. A kind added to kTypeOrder or kVariantByIdOrder needs a case
// here, or each walk that gets as far as that kind throws.
QCoro::Task<std::shared_ptr<const AssetVariant>> AliasFactory::findById(AssetVariantType type, qint64 id)
{
    switch (type) {
    case AssetVariantType::global:
        return shared(m_providers.global->getByOrrinAssetVariantId(id));
    case AssetVariantType::local:
        return shared(m_providers.local->getByOrrinAssetVariantId(id));
    case AssetVariantType::music:
        return shared(m_providers.music->getByOrrinAssetVariantId(id));
    case AssetVariantType::sound:
        return shared(m_providers.sound->getByOrrinAssetVariantId(id));
    case AssetVariantType::preset:
        return shared(m_providers.preset->getByOrrinAssetVariantId(id));
    case AssetVariantType::skin:
        return shared(m_providers.skin->getByOrrinAssetVariantId(id));
    case AssetVariantType::srmap:
        return shared(m_providers.map->getByOrrinAssetVariantId(id));
    case AssetVariantType::srconfig:
        // The configuration provider's method lacks the "getBy" of the others but takes the same
        // id.
        return shared(m_providers.configuration->getOrrinAssetVariantId(id));
    case AssetVariantType::universe:
        return shared(m_providers.universe->getByOrrinAssetVariantId(id));
    default:
        noProviderFor(type);
    }
}

QCoro::Task<std::shared_ptr<const AssetVariant>> AliasFactory::findByProductionCode(
    AssetVariantType type, QString code)
{
    switch (type) {
    case AssetVariantType::global:
        return shared(m_providers.global->getByOrrinAssetVariantProductionCode(code));
    case AssetVariantType::local:
        return shared(m_providers.local->getByOrrinAssetVariantProductionCode(code));
    case AssetVariantType::music:
        return shared(m_providers.music->getByOrrinAssetVariantProductionCode(code));
    case AssetVariantType::sound:
        return shared(m_providers.sound->getByOrrinAssetVariantProductionCode(code));
    case AssetVariantType::preset:
        return shared(m_providers.preset->getByOrrinAssetVariantProductionCode(code));
    case AssetVariantType::skin:
        return shared(m_providers.skin->getByOrrinAssetVariantProductionCode(code));
    case AssetVariantType::srmap:
        return shared(m_providers.map->getByProductionCode(code));
    // srconfig and universe would end here; kVariantByProductionCodeOrder leaves them out, so the
    // walk never asks for them.
    default:
        noProviderFor(type);
    }
}

} // namespace sonorell
