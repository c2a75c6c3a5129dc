/*
 * Checks the health checks that run around an asset installation: alias rules, variant rules, meta
 * tags and the comparison with installed content. A test builds a variant and an optional alias
 * model, wraps them in an install input and compares the problems, notes and state of the result.
 * run() goes through the manager, which turns an exception into a result state, while runMeta()
 * calls the check directly and lets the exception reach the test. Most tests are tables of rows,
 * with SCOPED_TRACE naming the row that failed.
 */
#include "install/common/services/asset_integrity/integrity_fixture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Id = SRHealthProblemId;
using I = HealthCheckInstanceType;
using State = SRIHealthCheckResultState;

// Finds checks by instance type in the manager's own list, so the tests work on the registered
// objects and not on copies made for the test.
class AssetInstallChecksTest : public IntegrityTest {
protected:
    // The result of one install check of a manager run of its type.
    std::shared_ptr<SRIHealthCheckResult> run(
        I instanceType, std::shared_ptr<const AssetVariant> variant, std::optional<AliasModel> model)
    {
        const std::shared_ptr<SRHealthCheckBase> check = checkOf(instanceType);
        // The input carries the check's type, not the check itself, so the manager may run several
        // checks of that type. The wanted result has to be picked out afterwards.
        const auto results
            = waitForTask(checks.manager()->check(std::make_shared<SRAssetInstallHealthCheckInput>(
                check->checkType(), installData(std::move(model)), std::move(variant))));
        for (const auto& result : results->results()) {
            // Compared by pointer, which works because checkOf() took the check from this same
            // manager.
            if (result->check() == check) {
                return result;
            }
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the caller receives null.
        ADD_FAILURE() << "check not selected";
        return nullptr;
    }
    // Check 10, which the manager never selects for an install input.
    std::shared_ptr<SRIHealthCheckResult> runMeta(
        std::shared_ptr<const AssetVariant> variant, std::optional<AliasModel> model)
    {
        // Calls the check itself, without the manager's selection and without its exception
        // handling.
        return waitForTask(checkOf(I::assetIntegrityCheckMeta)
                               ->check(std::make_shared<SRAssetInstallHealthCheckInput>(
                                   SRIHealthCheckType::assetIntegrityCheck, installData(std::move(model)),
                                   std::move(variant))));
    }
    std::shared_ptr<SRHealthCheckBase> checkOf(I instanceType) const
    {
        for (const auto& check : checks.manager()->checks()) {
            if (check->instanceType() == instanceType) {
                return check;
            }
        }
        // Null means that no check of this type is registered. The callers use the result at once,
        // so they must ask for a registered type.
        return nullptr;
    }
    static std::shared_ptr<const LocalAsset> location(
        const QString& id, std::optional<qint64> backendId, const QString& code)
    {
        // The same back-end id and code with a different id gives a second version of one asset,
        // which is what the update check test needs.
        return std::make_shared<const LocalAsset>(InstalledVariants::local(id, backendId, code));
    }
};

TEST_F(AssetInstallChecksTest, TheAliasCheckRunsTheAliasRulesOnTheCandidateModelOnly)
{
    const auto variant = location(kNewId, 142, QStringLiteral("AV142"));
    // Leaves out the name, the tags and the variant id, so one model triggers several alias rules
    // at once.
    const AliasModel bare({ .name = QString(), .tags = {}, .assetTypeAsString = QStringLiteral("Location") });
    // The expected ids are compared as a list, so order and duplicates count: the bare model must
    // report aliasTagMissing twice. Without a model there is nothing to judge, and the check
    // passes.
    const struct {
        const char* name;
        std::optional<AliasModel> model;
        QList<Id> problems;
    } rows[] = {
        { "no name, no tags", bare,
            { Id::aliasesWithEmptyName, Id::aliasesWithAssetVariantIdIsNull, Id::aliasTagMissing,
                Id::aliasTagMissing } },
        { "complete", modelFor(QStringLiteral("LOC"), *variant), {} },
        { "no alias model", std::nullopt, {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = run(I::assetIntegrityCheckAlias, variant, row.model);
        ASSERT_TRUE(result);
        EXPECT_EQ(problemIds(*result), row.problems);
        EXPECT_EQ(result->state(), row.problems.isEmpty() ? State::passed : State::failed);
        for (const auto& problem : result->problems()) {
            // Alias problems come without a fix, unlike those of the variant check in the next
            // test.
            EXPECT_FALSE(problem->fixProblem());
        }
    }
}

TEST_F(AssetInstallChecksTest, TheVariantCheckWantsAProductionCodeAndLayersForGlobalsAndMusic)
{
    // The last argument sets the number of layers: 0 here, and 2 in the row that must pass.
    const auto emptyGlobal = std::make_shared<const GlobalAsset>(globalWith(kNewId, 142, 0));
    // The layer rule depends on the kind of asset. A location passes without layers, while a
    // global or music asset with none reports emptyLayersList.
    const struct {
        const char* name;
        std::shared_ptr<const AssetVariant> variant;
        QList<Id> problems;
    } rows[] = {
        { "location with an empty production code", location(kNewId, 142, QString()),
            { Id::orrinAssetVariantProductionCodeNotSet } },
        { "location without layer rule", location(kNewId, 142, QStringLiteral("AV142")), {} },
        { "global without layers", emptyGlobal, { Id::emptyLayersList } },
        { "global with layers", std::make_shared<const GlobalAsset>(globalWith(kNewId, 142, 2)), {} },
        { "music with layers",
            std::make_shared<const MusicAsset>(
                InstalledVariants::fields(kNewId, 142, QStringLiteral("AV142")), UuidValue(kNewId),
                std::nullopt, layers(1)),
            {} },
        { "music without layers",
            std::make_shared<const MusicAsset>(
                InstalledVariants::music(kNewId, 142, QStringLiteral("AV142"))),
            { Id::emptyLayersList } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No alias model is passed, because this check has to reach its result from the variant
        // alone.
        const auto result = run(I::assetIntegrityCheckAssetVariant, row.variant, std::nullopt);
        ASSERT_TRUE(result);
        EXPECT_EQ(problemIds(*result), row.problems);
        for (const auto& problem : result->problems()) {
            EXPECT_TRUE(problem->fixProblem());
            // The problem id decides the type of the diagnostic data: a single variant for missing
            // layers, a list of variants for a missing production code. Code that reads the data
            // has to cast accordingly.
            if (problem->id() == Id::emptyLayersList) {
                EXPECT_EQ(problem->note(), QStringLiteral("Layers list is empty."));
                const auto* data
                    = dynamic_cast<const SRDiagnosticDataAssetVariant*>(problem->diagnosticData().get());
                // dynamic_cast gives null for another data type, so this must stop the test before
                // data is used.
                ASSERT_NE(data, nullptr);
                // The data must refer to the very variant that was passed in, not to an equal one.
                EXPECT_EQ(data->assetVariant(), row.variant);
            } else {
                const auto* data
                    = dynamic_cast<const SRDiagnosticDataAssetVariantList*>(problem->diagnosticData().get());
                ASSERT_NE(data, nullptr);
                EXPECT_EQ(data->assetVariants(),
                    (std::vector<std::shared_ptr<const AssetVariant>> { row.variant }));
            }
        }
    }
}

TEST_F(AssetInstallChecksTest, TheMetaCheckWarnsWithoutMetaTypeAndFailsAMapWithoutPriority)
{
    const auto map
        = std::make_shared<const LocSitMusicMapAsset>(InstalledVariants::map(150, QStringLiteral("AV150")));
    const auto universe
        = std::make_shared<const Universe>(InstalledVariants::universe(kNewId, 151, QStringLiteral("AV151")));
    // Sets just a name and the tags, so the rows differ in nothing but the variant and its tags.
    const auto withTags = [](QStringList tags) {
        return AliasModel({ .name = QStringLiteral("Meta"), .tags = std::move(tags) });
    };
    // A missing metaType alone is a warning, and a missing srmapPriority on a map is a failure.
    // When both are missing, both notes appear, metaType first, and the failure decides the state.
    const struct {
        const char* name;
        std::shared_ptr<const AssetVariant> variant;
        QStringList tags;
        QStringList notes;
        State state;
    } rows[] = {
        { "universe without metaType", universe, {}, { "AliasTag metaType not found." },
            State::passedWithWarning },
        { "universe with metaType", universe, { "metaType=universe" }, {}, State::passed },
        { "map without priority", map, { "metaType=srmap" }, { "AliasTag srmapPriority not found." },
            State::failed },
        { "map without either", map, {},
            { "AliasTag metaType not found.", "AliasTag srmapPriority not found." }, State::failed },
        { "map with both", map, { "metaType=srmap", "srmapPriority=2" }, {}, State::passed },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = runMeta(row.variant, withTags(row.tags));
        QStringList notes;
        for (const auto& problem : result->problems()) {
            EXPECT_EQ(problem->id(), Id::aliasTagMissing);
            EXPECT_FALSE(problem->fixProblem());
            notes << problem->note();
        }
        EXPECT_EQ(notes, row.notes);
        EXPECT_EQ(result->state(), row.state);
    }
    // Missing tags are ordinary findings and must not be reported as errors.
    EXPECT_TRUE(reported.texts().isEmpty());

    // Without an alias model there are no tags to read, so the check throws. The exception arrives
    // here because runMeta() bypasses the manager.
    const auto raised = raisedAs<SRException>([&] { runMeta(map, std::nullopt); });
    ASSERT_TRUE(raised.has_value());
}

TEST_F(AssetInstallChecksTest, TheUpdateCheckFindsInstalledContentOfTheSameCodeUnderAnotherUuid)
{
    serveCatalogue({ { 42, {} }, { 43, {} } });
    // A private variant has no back-end id: even with the code and another UUID it never hits.
    install(QStringLiteral("PRIVATE"),
        InstalledVariants::local(
            QStringLiteral("0a000000-0000-4000-8000-0000000000c3"), std::nullopt, QStringLiteral("AV142")));
    // Differs from the incoming variant in UUID, back-end id and code. It must not be reported,
    // which shows that a different UUID alone is not a hit.
    install(QStringLiteral("OTHER"),
        InstalledVariants::local(
            QStringLiteral("0a000000-0000-4000-8000-0000000000d4"), 143, QStringLiteral("AV143")));
    const Alias installed
        = install(QStringLiteral("LOC"), InstalledVariants::local(kOldId, 142, QStringLiteral("AV142")));

    // Shares back-end id 142 and code AV142 with the installed LOC and differs in the UUID, so
    // exactly one problem is expected among the three installed variants.
    const auto incoming = location(kNewId, 142, QStringLiteral("AV142"));
    const auto hit = run(I::preInstallCheckUuidDifferent, incoming, std::nullopt);
    ASSERT_EQ(problemIds(*hit), QList<Id> { Id::assetVariantUuidDifferent });
    const auto& problem = hit->problems().at(0);
    EXPECT_TRUE(problem->fixProblem());
    // The installed variant comes first and the incoming one second, each followed by its own
    // UUID. The full text is compared, so line breaks and spacing matter too.
    EXPECT_EQ(problem->note(),
        QStringLiteral(
            "Uuid different! Asset to update has different Uuid. New Uuid will be installed and currently "
            "installed gets deleted\nInstalled  :\n     - ")
            + installed.assetVariant()->toString() + QStringLiteral("\n     - Uuid : ") + kOldId
            + QStringLiteral("\nTo Install :\n     - ") + incoming->toString()
            + QStringLiteral("\n     - Uuid : ") + kNewId + QStringLiteral("\n"));
    const auto* data = dynamic_cast<const SRDiagnosticDataAssetVariant*>(problem->diagnosticData().get());
    ASSERT_NE(data, nullptr);
    // The data names the installed variant, the one the note says gets deleted, and not the
    // incoming one.
    EXPECT_EQ(data->assetVariant()->id(), UuidValue(kOldId));

    // Now the UUID equals that of LOC. The private variant still has the same code under another
    // UUID, so the pass also shows that it is left out of the comparison.
    const auto sameUuid
        = run(I::preInstallCheckUuidDifferent, location(kOldId, 142, QStringLiteral("AV142")), std::nullopt);
    EXPECT_EQ(sameUuid->state(), State::passed);
    EXPECT_TRUE(sameUuid->problems().isEmpty());

    // A variant the catalogue does not know cannot be judged.
    const auto unknown
        = run(I::preInstallCheckUuidDifferent, location(kNewId, 999, QStringLiteral("AV999")), std::nullopt);
    // The check must not report a pass when it had no basis for a decision, so this outcome has a
    // state of its own.
    EXPECT_EQ(unknown->state(), State::exceptionOccuredAndCheckFailed);
}

TEST_F(AssetInstallChecksTest, APlainInputEndsEveryInstallCheckWithAnException)
{
    QList<I> failed;
    for (const auto type :
        { SRIHealthCheckType::assetIntegrityCheck, SRIHealthCheckType::assetPreInstallationCheck }) {
        // A plain input has a check type but no variant or installation data. The manager still
        // returns one result for each check it ran, so one exception does not hide the others.
        const auto results = waitForTask(checks.manager()->check(std::make_shared<SRHealthCheckInput>(type)));
        for (const auto& result : results->results()) {
            EXPECT_EQ(result->state(), State::exceptionOccuredAndCheckFailed);
            failed << result->check()->instanceType();
        }
    }
    // The order follows the two types in the loop: three integrity checks, then the pre-install
    // check. The meta check appears here because a plain input does select it, unlike an install
    // input.
    EXPECT_EQ(failed,
        (QList<I> { I::assetIntegrityCheckAlias, I::assetIntegrityCheckAssetVariant,
            I::assetIntegrityCheckMeta, I::preInstallCheckUuidDifferent }));
    // One reported line per failed check, so the four exceptions are recorded and not just turned
    // into states.
    EXPECT_EQ(lines(QStringLiteral("needs an SRAssetInstallHealthCheckInput, got: checkType: ")).size(), 4);
}

} // namespace
