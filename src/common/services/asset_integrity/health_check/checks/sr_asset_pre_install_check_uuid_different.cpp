/*
 * Finds out before an install whether the library already holds the asset under a different UUID.
 * The incoming variant's back-end id leads to a production code in the catalogue, that code to the
 * variant ids sharing it, and those ids to the installed aliases. The first installed variant with
 * the same code and another UUID becomes the only problem of the result. The check itself deletes
 * nothing; it attaches the installed variant for a remedy to act on.
 */
#include "common/services/asset_integrity/health_check/checks/sr_asset_pre_install_check_uuid_different.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/services/asset_metadata/i_orrin_asset_metadata_service.h"
#include "common/services/asset_metadata/orrin_asset_query.h"

namespace sonorell {

namespace {

// Gives an absent UUID a text, so it can be printed and compared: absent on both sides counts as
// equal, absent on one side as different.
QString uuidText(const AssetVariant& variant)
{
    const std::optional<UuidValue> uuid = variant.id();
    return uuid ? uuid->uuid() : QStringLiteral("null");
}

// The catalogue's production code of a back-end variant id; none when the catalogue lacks the
// variant or gives it no code.
std::optional<QString> indexedCode(const OrrinAssetVariantMap& index, std::optional<qint64> variantId)
{
    // Must be tested before the lookup, which dereferences the id.
    if (!variantId) {
        return std::nullopt;
    }
    const auto entry = index.find(*variantId);
    if (entry == index.end() || entry->second->productionCode().isEmpty()) {
        return std::nullopt;
    }
    return entry->second->productionCode();
}

} // namespace

// dataProvider is copied into the base and again into m_helper; moving it into the base would
// leave the helper with a null pointer. catalogue is used once and can be moved.
SRAssetPreInstallCheckUuidDifferent::SRAssetPreInstallCheckUuidDifferent(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider,
    std::shared_ptr<IOrrinAssetMetadataService> catalogue)
    : SRHealthCheckBase(SRIHealthCheckType::assetPreInstallationCheck,
        QStringLiteral("Check whether the uuid of an asset to update has changed."),
        { HealthCheckEntityType::global, HealthCheckEntityType::music, HealthCheckEntityType::local,
            HealthCheckEntityType::sound, HealthCheckEntityType::alias, HealthCheckEntityType::meta,
            HealthCheckEntityType::skin },
        dataProvider, HealthCheckInstanceType::preInstallCheckUuidDifferent)
    , m_helper(dataProvider)
    , m_catalogue(std::move(catalogue))
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRAssetPreInstallCheckUuidDifferent::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    const SRAssetInstallHealthCheckInput& install
        = SRAssetInstallHealthCheckInput::required(*input, asString(instanceType()));
    const std::shared_ptr<const AssetVariant>& incoming = install.assetVariant();
    // Keeps the catalogue of this lookup alive while the aliases are read.
    if (!m_catalogue) {
        throw SRException(QStringLiteral("No back-end catalogue for the update check"));
    }
    const std::shared_ptr<const OrrinAssetQuery> query = m_catalogue->query();
    const OrrinAssetVariantMap& index = query->assetVariantsById();
    const std::optional<qint64> incomingId = incoming->orrinAssetVariantId();
    // A variant without a back-end id is treated like one the index lacks, so both end in the
    // exception below.
    const auto entry = incomingId ? index.find(*incomingId) : index.end();
    if (entry == index.end()) {
        throw SRException(
            QStringLiteral("Asset variant not in the back-end catalogue: ") + install.shortVariantText());
    }
    // This code may be empty. No alias can match then, because indexedCode gives none for an empty
    // code and none is unequal to an empty string, so the result has no problem.
    const QString codeToMatch = entry->second->productionCode();

    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), input);
    // Only aliases whose variant the catalogue gives the same code can hit: those are looked up
    // by their back-end ids, in the order of the whole list, instead of reading the library.
    const std::vector<Alias> aliases
        = co_await m_helper.getAliasesByAssetVariantIds(query->variantIdsWithProductionCode(codeToMatch));
    for (const Alias& alias : aliases) {
        const std::shared_ptr<const AssetVariant>& installed = alias.assetVariant();
        if (!installed) {
            continue;
        }
        // The installed variant's code is taken from the catalogue by its id, not from the variant
        // itself, so both sides of the comparison have the same source.
        const std::optional<QString> code = indexedCode(index, installed->orrinAssetVariantId());
        // With incoming code A1 and UUID u2, an installed A1 with u2 is skipped as the same asset,
        // B7 with u9 is skipped for its code, and A1 with u1 goes on to be reported. An absent
        // code is unequal to every text and is skipped too.
        if (code != codeToMatch || uuidText(*installed) == uuidText(*incoming)) {
            continue;
        }
        const QString note
            = QStringLiteral(
                  "Uuid different! Asset to update has different Uuid. New Uuid will be installed and "
                  "currently installed gets deleted\nInstalled  :\n     - ")
            + installed->toString() + QStringLiteral("\n     - Uuid : ") + uuidText(*installed)
            + QStringLiteral("\nTo Install :\n     - ") + incoming->toString()
            + QStringLiteral("\n     - Uuid : ") + uuidText(*incoming) + QStringLiteral("\n");
        // The data must name the installed variant, not the incoming one:
        // SRRemedyDeleteAssetVariant handles this id and deletes the record of the variant it
        // finds here.
        result->failed(SRHealthProblem::create(SRHealthProblemId::assetVariantUuidDifferent,
            std::make_shared<SRDiagnosticDataAssetVariant>(installed), note, true));
        // Stops at the first hit, so the order of the aliases decides which installed variant is
        // reported when several differ.
        break;
    }
    co_return result;
}

} // namespace sonorell
