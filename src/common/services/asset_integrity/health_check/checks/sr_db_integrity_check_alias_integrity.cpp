/*
 * Copies the record out of each alias the helper returns and hands that one list to three library
 * checks, which write their findings into the same result.
 */
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_integrity.h"

#include "common/services/asset_integrity/health_check/checks/check_library_alias.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"

namespace sonorell {

SRDbIntegrityCheckAliasIntegrity::SRDbIntegrityCheckAliasIntegrity(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::databaseIntegrityCheck,
        QStringLiteral("Checks if aliases have correct IDs."), { HealthCheckEntityType::alias }, dataProvider,
        HealthCheckInstanceType::dbIntegrityCheckAliasIntegrity)
    , m_helper(dataProvider)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRDbIntegrityCheckAliasIntegrity::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
    const std::vector<Alias> aliases = co_await m_helper.getAllAliases();
    // The library checks take plain records, so the variant linked to an alias plays no part here.
    // Without aliases they still run, on an empty list.
    std::vector<AliasModel> models;
    models.reserve(aliases.size());
    for (const Alias& alias : aliases) {
        models.push_back(alias.aliasModel());
    }
    // The three calls are independent: a record with several defects is passed to each of them.
    CheckLibraryAlias::checkEmptyAliasName(models, *result);
    CheckLibraryAlias::checkAssetVariantIdIsNull(models, *result);
    CheckLibraryAlias::checkAliasTags(models, *result);
    co_return result;
}

} // namespace sonorell
