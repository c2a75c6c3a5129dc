/*
 * Collects alias models from a problem's diagnostic data, deletes each alias by production code
 * through the data provider's alias repository and reports the codes. It calls the repository
 * directly, so the clean-up of variants in AliasService is not started from here.
 */
#include "common/services/asset_integrity/doctor/remedies/sr_remedy_delete_alias.h"

#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/asset_integrity/health_check/sri_health_check_data_provider.h"
#include "utils/contracts.h"

namespace sonorell {

SRRemedyDeleteAlias::SRRemedyDeleteAlias(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRRemedyBase(QStringLiteral("SRRemedyUnlinkedAlias: delete alias"),
        { SRHealthProblemId::aliasesWithAssetVariantIdIsNull, SRHealthProblemId::unlinkedAlias,
            SRHealthProblemId::assetVariantFileProblem },
        std::move(dataProvider))
{
}

QCoro::Task<SRRemedyResult> SRRemedyDeleteAlias::cure(std::shared_ptr<SRIHealthProblem> problem)
{
    const SRDiagnosticData* data = problem->diagnosticData().get();
    Contracts::require(data != nullptr, name() + QStringLiteral(": health problem without diagnostic data"));
    std::vector<AliasModel> models;
    // Two kinds of data are accepted; full aliases are reduced to their models so that one loop
    // serves both.
    if (const auto* aliases = dynamic_cast<const SRDiagnosticDataAliasList*>(data)) {
        for (const Alias& alias : aliases->aliases()) {
            models.push_back(alias.aliasModel());
        }
    } else if (const auto* list = dynamic_cast<const SRDiagnosticDataAliasModelList*>(data)) {
        models = list->aliasModels();
    } else if (data != nullptr) {
        Contracts::require(false, name() + QStringLiteral(": no alias list in ") + data->toString());
    }
    QStringList deleted;
    for (const AliasModel& model : models) {
        const QString code = model.aliasProductionCode();
        co_await dataProvider()->aliasRepository()->deleteAlias(code);
        // A code is listed once its delete call has returned. If a call throws, the cure ends
        // without a result and the earlier deletions remain.
        deleted << code;
    }
    // An empty list of models gives unresolved; one deleted code is enough for resolved.
    co_return SRRemedyResult { deleted.isEmpty() ? SRRemedyResultStatus::unresolved
                                                 : SRRemedyResultStatus::resolved,
        problem, deleted };
}

} // namespace sonorell
