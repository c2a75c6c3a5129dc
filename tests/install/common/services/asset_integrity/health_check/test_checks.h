/*
 * Supplies a stand-alone list of check descriptions and a configurable check for tests of the
 * health-check classes. A test picks an entry from the list and builds a TestCheck from it,
 * choosing whether it passes, fails or throws. When run, the check reads the aliases through its
 * helper, records their codes, optionally waits at a gate and then returns its result. The record
 * and the gate are public, so a test can hold a run halfway and inspect what it has read.
 */
#pragma once

#include "common/services/asset_integrity/health_check/health_check_helper.h"
#include "common/services/asset_integrity/health_check/sr_diagnostic_data.h"
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/exception_handling/base_exception.h"
#include "support/loopback_server.h"

#include <functional>
#include <vector>

#include <qcoro/qcorosignal.h>

namespace sonorell::tests {

// What the registered checks pass to their base, in run order.
struct CatalogueEntry {
    HealthCheckInstanceType instanceType;
    SRIHealthCheckType checkType;
    // Must be UTF-8 and outlive the entry, as the entry only points at the text; the literals
    // below do.
    const char* description;
    QList<HealthCheckEntityType> entities;
};

// The list is built on the first call and lives until the program ends, so references to it stay
// valid. Tests pick entries by position, for example at(6) for the uniqueness check, so inserting
// or reordering entries changes which check they get. Positions 0 to 6 are database checks, 7 to 9
// asset integrity checks and 10 the pre-install check.
inline const std::vector<CatalogueEntry>& catalogue()
{
    using I = HealthCheckInstanceType;
    using T = SRIHealthCheckType;
    using E = HealthCheckEntityType;
    static const std::vector<CatalogueEntry> entries {
        { I::dbIntegrityCheckAliasIntegrity, T::databaseIntegrityCheck, "Checks if aliases have correct IDs.",
            { E::alias } },
        { I::dbIntegrityCheckAssetVariantIntegrity, T::databaseIntegrityCheck,
            "Checks the asset variant integrity", { E::local, E::global, E::music, E::sound } },
        { I::dbIntegrityCheckUnlinkedAlias, T::databaseIntegrityCheck, "Checks", { E::alias } },
        { I::dbIntegrityCheckMeta, T::databaseIntegrityCheck, "Pre-Install check for meta-assets",
            { E::meta } },
        { I::dbIntegrityCheckAliasAssetLinking, T::databaseIntegrityCheck,
            "Checks asset variants linking towards the alias", { E::alias } },
        { I::dbIntegrityCheckLocsits, T::databaseIntegrityCheck, "Check installed locsits", { E::meta } },
        { I::dbIntegrityCheckUniqueness, T::databaseIntegrityCheck,
            "Db check for uniqueness of specific properties", { E::local } },
        { I::assetIntegrityCheckAlias, T::assetIntegrityCheck, "Checks the integrity of most asset variant.",
            { E::global, E::music, E::local, E::sound, E::alias, E::meta, E::skin } },
        { I::assetIntegrityCheckAssetVariant, T::assetIntegrityCheck,
            "Checks the integrity of a global asset variant.",
            { E::global, E::local, E::sound, E::music, E::skin } },
        { I::assetIntegrityCheckMeta, T::assetIntegrityCheck, "Pre-Install check for meta-assets",
            { E::meta } },
        { I::preInstallCheckUuidDifferent, T::assetPreInstallationCheck,
            "Check whether the uuid of an asset to update has changed.",
            { E::global, E::music, E::local, E::sound, E::alias, E::meta, E::skin } },
    };
    return entries;
}

// A check of the catalogue that passes, fails with a problem listing the active linked aliases,
// or throws on its first line. Passing and failing ones read the aliases through the helper.
class TestCheck : public SRHealthCheckBase {
public:
    enum class Outcome { pass, fail, raise };

    // The helper asks the base class for the provider because the parameter of the same name has
    // already been moved from by then. Without "this->" the name would mean that emptied
    // parameter.
    TestCheck(const CatalogueEntry& entry, std::shared_ptr<SRIHealthCheckDataProvider> dataProvider,
        Outcome outcome = Outcome::pass)
        : SRHealthCheckBase(entry.checkType, QString::fromUtf8(entry.description), entry.entities,
            std::move(dataProvider), entry.instanceType)
        , m_outcome(outcome)
        , m_helper(this->dataProvider())
    {
    }

    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override
    {
        // Thrown inside the coroutine, the exception is kept in the task and surfaces where the
        // task is awaited, not at the call. Nothing has been read yet, so seen stays unchanged.
        if (m_outcome == Outcome::raise) {
            throw SRException(QStringLiteral("Broken check"));
        }
        // shared_from_this() needs the check to be owned by a shared_ptr, so create it with
        // make_shared and not on the stack. The input is moved away here and must not be used
        // further down.
        auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
        std::vector<Alias> aliases = co_await m_helper.getAllAliases();
        for (const Alias& alias : aliases) {
            seen << alias.aliasModel().aliasProductionCode();
        }
        // The gate is tested first because a signal emitted before the wait starts would be
        // missed, and the check would then wait forever. Without a gate the run goes straight on.
        if (gate && !gate->isOpen()) {
            co_await qCoro(gate.get(), &ResponseGate::opened);
        }
        // Fails even if no alias was found; the problem then lists zero aliases. The vector is
        // moved into the problem, so the codes had to be recorded before this point.
        if (m_outcome == Outcome::fail) {
            result->failed(SRHealthProblem::create(SRHealthProblemId::unlinkedAlias,
                std::make_shared<SRDiagnosticDataAliasList>(std::move(aliases)),
                QStringLiteral("Found some")));
        }
        // A passing run returns the result just as it was constructed, without a call to passed().
        co_return result;
    }

    // The alias codes the check was handed, over all its runs.
    QStringList seen;
    // When set, the check waits until it is open, after it has read the aliases.
    std::shared_ptr<ResponseGate> gate;

private:
    Outcome m_outcome;
    HealthCheckHelper m_helper;
};

} // namespace sonorell::tests
