/*
 * Deletes the stored records of the variants that a health problem carries in its diagnostic data.
 * The cure first gathers them, from a list or from a single entry, then passes them one at a time
 * to deleteRecord, which picks the data provider by the variant's kind. One deletion is enough to
 * report the problem as resolved, even if other variants in the list were skipped.
 */
#include "common/services/asset_integrity/doctor/remedies/sr_remedy_delete_asset_variant.h"

#include "common/data_providers/global_asset/i_global_asset_data_provider.h"
#include "common/data_providers/local_asset/i_local_asset_data_provider.h"
#include "common/data_providers/music_asset/i_music_asset_data_provider.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/i_sound_asset_data_provider.h"
#include "common/models/alias/alias_factory.h"
#include "common/services/asset_integrity/health_check/sri_health_check_data_provider.h"

namespace sonorell {

// The doctor hands a problem to this remedy only when its id is in this list. An id added here
// also needs diagnostic data of one of the two variant types read in cure, or the problem stays
// unresolved.
SRRemedyDeleteAssetVariant::SRRemedyDeleteAssetVariant(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRRemedyBase(QStringLiteral("SRRemedyDeleteAssetVariant"),
        { SRHealthProblemId::assetVariantUuidDifferent, SRHealthProblemId::assetVariantNotLinked,
            SRHealthProblemId::aliasesOrrinAssetVariantIdMismatch,
            SRHealthProblemId::aliasesWithAssetVariantUuidIsNull,
            SRHealthProblemId::orrinAssetVariantProductionCodeNotSet },
        std::move(dataProvider))
{
}

QCoro::Task<SRRemedyResult> SRRemedyDeleteAssetVariant::cure(std::shared_ptr<SRIHealthProblem> problem)
{
    std::vector<std::shared_ptr<const AssetVariant>> variants;
    // Without data this pointer is null; dynamic_cast of null gives null, so both branches are
    // skipped and the list stays empty.
    const SRDiagnosticData* data = problem->diagnosticData().get();
    if (const auto* list = dynamic_cast<const SRDiagnosticDataAssetVariantList*>(data)) {
        variants = list->assetVariants();
    } else if (const auto* one = dynamic_cast<const SRDiagnosticDataAssetVariant*>(data)) {
        variants.push_back(one->assetVariant());
    }
    bool deletedAny = false;
    for (const std::shared_ptr<const AssetVariant>& variant : variants) {
        // Awaited in a statement of its own, because inside the || below a first success would
        // skip the remaining deletions.
        const bool deleted = co_await deleteRecord(variant);
        deletedAny = deletedAny || deleted;
    }
    co_return SRRemedyResult { deletedAny ? SRRemedyResultStatus::resolved : SRRemedyResultStatus::unresolved,
        problem, {} };
}

QCoro::Task<bool> SRRemedyDeleteAssetVariant::deleteRecord(std::shared_ptr<const AssetVariant> variant)
{
    // A null variant and one without an id both become an absent UUID, so they leave before a
    // provider is chosen.
    const std::optional<UuidValue> uuid = variant ? variant->id() : std::nullopt;
    if (!uuid || uuid->uuid().isEmpty()) {
        co_return false;
    }
    const QString id = uuid->uuid();
    const AliasFactory::Providers& providers = dataProvider()->aliasFactory()->providers();
    switch (variant->getAssetVariantType()) {
    case AssetVariantType::local:
        // The true that follows here and in the other cases means the call ended without throwing;
        // whether a record existed is not looked at.
        co_await providers.local->deleteAsset(id);
        co_return true;
    case AssetVariantType::global:
        co_await providers.global->deleteAsset(id);
        co_return true;
    case AssetVariantType::music:
        co_await providers.music->deleteAsset(id);
        co_return true;
    case AssetVariantType::sound:
        co_await providers.sound->deleteAsset(id);
        co_return true;
    case AssetVariantType::preset:
        co_await providers.preset->deletePreset(id);
        co_return true;
    case AssetVariantType::skin:
        co_await providers.skin->deleteAsset(id);
        co_return true;
    default:
        // Meta, map, configuration and universe content is not deleted by variant.
        co_return false;
    }
}

} // namespace sonorell
