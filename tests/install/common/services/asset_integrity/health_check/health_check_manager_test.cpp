/*
 * Drives the health check manager with test checks that pass, fail, throw or wait at a gate, and
 * looks at what the manager does around them: registration, choice of checks by type and variant
 * kind, log lines, containment of errors, and one run at a time. Each check notes the alias codes
 * it saw, and a counting repository records how often the lists were really read. Together they
 * show that linked aliases are read once for a whole run and anew for the next, while unlinked
 * ones are read at each call.
 */
#include "common/models/alias/installed_content_fixture.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_manager.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "install/common/services/asset_integrity/health_check/test_checks.h"
#include "support/alias_service_parts.h"
#include "support/raised.h"
#include "support/reported_errors.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Outcome = TestCheck::Outcome;
using V = InstalledVariants;
using I = HealthCheckInstanceType;

const QString kForest = QStringLiteral("0a000000-0000-4000-8000-000000000001");
const QString kRain = QStringLiteral("0b000000-0000-4000-8000-000000000001");
const QString kWind = QStringLiteral("0c000000-0000-4000-8000-000000000001");

// The real repository, counting its reads of the alias lists.
class CountingAliasRepository : public AliasRepository {
public:
    using AliasRepository::AliasRepository;

    QCoro::Task<std::vector<Alias>> getAllAliases() override
    {
        // Counted when the task is asked for and not when it is awaited, so a read that is started
        // and then dropped would count as well.
        ++linkedReads;
        return AliasRepository::getAllAliases();
    }
    std::vector<Alias> getUnlinkedAliases() override
    {
        ++unlinkedReads;
        return AliasRepository::getUnlinkedAliases();
    }

    int linkedReads = 0;
    int unlinkedReads = 0;
};

// A variant of nothing but its kind, for the selection by kind.
class KindOnlyVariant : public AssetVariant {
public:
    // The kind is the only thing that varies. The id 7, the code "PC" and the hash "h" are fixed
    // because they appear in the logged text of the input, which a test below compares word for
    // word.
    explicit KindOnlyVariant(AssetVariantType type)
        : m_type(type)
    {
    }
    AssetVariantType getAssetVariantType() const override { return m_type; }
    std::optional<qint64> orrinAssetVariantId() const override { return 7; }
    std::optional<QString> orrinAssetVariantProductionCode() const override { return QStringLiteral("PC"); }
    std::optional<QString> orrinAssetVariantHash() const override { return QStringLiteral("h"); }
    std::optional<UuidValue> id() const override { return std::nullopt; }

private:
    AssetVariantType m_type;
};

// Takes the fields out of an ordinary model, adds the tag and builds a new model from them, so the
// two differ in nothing but the inactive state.
AliasModel inactiveModel(const QString& code, qint64 variantId)
{
    AliasModel::Fields fields = aliasModel(code, variantId).fields();
    fields.tags << QStringLiteral("state=activeFalse");
    return AliasModel(fields);
}

class HealthCheckManagerTest : public InstalledContentDbTest {
protected:
    // Hands back the registered check itself, so a test can set its gate before a run and read
    // what it saw afterwards. The index picks the catalogue entry, and with it the check type and
    // the instance type.
    std::shared_ptr<TestCheck> add(int catalogueIndex, Outcome outcome = Outcome::pass)
    {
        auto check = std::make_shared<TestCheck>(catalogue().at(catalogueIndex), dataProvider, outcome);
        manager.registerCheck(check);
        return check;
    }
    void registerCatalogue()
    {
        for (std::size_t i = 0; i < catalogue().size(); ++i) {
            add(static_cast<int>(i));
        }
    }
    std::shared_ptr<SRIHealthCheckTypeResults> run(std::shared_ptr<const SRHealthCheckInput> input)
    {
        // Blocks until the run is finished. A test that needs two runs at once has to call the
        // manager directly and keep the tasks.
        return waitForTask(manager.check(std::move(input)));
    }
    std::shared_ptr<SRIHealthCheckTypeResults> runDatabaseChecks()
    {
        return run(std::make_shared<SRHealthCheckInput>(SRIHealthCheckType::databaseIntegrityCheck));
    }
    // The install data is only a shell without candidate or content. The check type and the kind
    // of the variant are what the manager selects by in these tests.
    static std::shared_ptr<SRAssetInstallHealthCheckInput> installInput(
        SRIHealthCheckType type, AssetVariantType kind)
    {
        return std::make_shared<SRAssetInstallHealthCheckInput>(type,
            InstallData { .candidate = nullptr,
                .filename = QStringLiteral("package.zip"),
                .content = {},
                .subFiles = {} },
            std::make_shared<KindOnlyVariant>(kind));
    }
    static QList<I> instanceTypes(const SRIHealthCheckTypeResults& results)
    {
        QList<I> types;
        for (const auto& result : results.results()) {
            types << result->check()->instanceType();
        }
        return types;
    }
    QStringList healthLines() const
    {
        return reported.capture.messagesContaining(QStringLiteral("[HealthCheck] "));
    }

    // Members are built in the order they are declared. The reports are recorded before anything
    // else here is set up, and the repository has to come before the parts and the provider, whose
    // initialisers use it.
    ReportedErrors reported;
    std::shared_ptr<CountingAliasRepository> repository = std::make_shared<CountingAliasRepository>(aliases);
    AliasServiceParts parts { repository };
    std::shared_ptr<SRHealthCheckDataProvider> dataProvider
        = std::make_shared<SRHealthCheckDataProvider>(repository, parts.service, parts.factory,
            std::make_shared<LocSitMusicRepository>(DbLocSitMusicDataProvider::instance()));
    // Starts without any checks, so each test registers just the ones it needs.
    SRHealthCheckManager manager;
};

TEST_F(HealthCheckManagerTest, RegistrationRefusesUnknownTypesAndSecondChecksOfAnInstanceType)
{
    const std::shared_ptr<TestCheck> first = add(0);
    EXPECT_EQ(healthLines(),
        QStringList { QStringLiteral(
            "[HealthCheck] Registered healthCheck: "
            "HealthCheckInstanceType.dbIntegrityCheckAliasIntegrity (Type: databaseIntegrityCheck)") });

    // Two entries that differ from valid ones in one field each: the first has no known check
    // type, the second repeats the instance type already registered above.
    CatalogueEntry unknownType = catalogue().at(1);
    unknownType.checkType = SRIHealthCheckType::unknown;
    CatalogueEntry sameInstanceType = catalogue().at(2);
    sameInstanceType.instanceType = first->instanceType();
    for (const CatalogueEntry& entry : { unknownType, sameInstanceType }) {
        const auto refused = std::make_shared<TestCheck>(entry, dataProvider);
        const std::optional<SRException> raised
            = raisedAs<SRException>([&] { manager.registerCheck(refused); });
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(
            raised->message(), QStringLiteral("Failed to install health check. ") + refused->toString());
    }
    // A refused check leaves no trace: the list still holds only the first one, and no second
    // registration line has been logged.
    EXPECT_EQ(manager.checks(), (QList<std::shared_ptr<SRHealthCheckBase>> { first }));
    EXPECT_EQ(healthLines().size(), 1);
}

TEST_F(HealthCheckManagerTest, ABaseBuiltAgainstItsContractsIsReportedButBuilt)
{
    CatalogueEntry unknownType = catalogue().at(0);
    unknownType.checkType = SRIHealthCheckType::unknown;
    CatalogueEntry noEntities = catalogue().at(0);
    noEntities.entities = {};
    CatalogueEntry noDescription = catalogue().at(0);
    noDescription.description = "";
    // The first entry is valid and must stay silent. Each of the other three breaks one contract,
    // which gives the three reports expected below, and none of the constructors may throw.
    for (const CatalogueEntry& entry : { catalogue().at(0), unknownType, noEntities, noDescription }) {
        TestCheck check(entry, dataProvider);
    }
    EXPECT_EQ(
        reported.capture.messagesContaining(QStringLiteral("Assertion failed. Message: Health check")).size(),
        3);
}

TEST_F(HealthCheckManagerTest, SelectsByCheckTypeAndVariantKind)
{
    registerCatalogue();
    const QList<I> databaseChecks { I::dbIntegrityCheckAliasIntegrity,
        I::dbIntegrityCheckAssetVariantIntegrity, I::dbIntegrityCheckUnlinkedAlias, I::dbIntegrityCheckMeta,
        I::dbIntegrityCheckAliasAssetLinking, I::dbIntegrityCheckLocsits, I::dbIntegrityCheckUniqueness };
    // The whole catalogue is registered, so the checks for installed assets and for the time
    // before installation have to be left out here.
    EXPECT_EQ(instanceTypes(*runDatabaseChecks()), databaseChecks);

    using K = AssetVariantType;
    using T = SRIHealthCheckType;
    const QList<I> integrity { I::assetIntegrityCheckAlias, I::assetIntegrityCheckAssetVariant };
    const QList<I> preInstall { I::preInstallCheckUuidDifferent };
    const struct {
        K kind;
        QList<I> integrityChecks;
        QList<I> preInstallChecks;
    } rows[] = {
        { K::unknown, {}, {} }, // refused, see below
        { K::global, integrity, preInstall },
        { K::local, integrity, preInstall },
        { K::music, integrity, preInstall },
        { K::sound, integrity, preInstall },
        { K::skin, integrity, preInstall },
        { K::preset, {}, {} },
        { K::srmap, {}, {} },
        { K::srconfig, {}, {} },
        { K::universe, {}, {} },
        { K::meta, {}, {} },
    };
    // Every kind is run with both check types. The unknown kind comes first, so the runs after it
    // also show that a run ending in an exception does not keep the manager occupied.
    for (const auto& row : rows) {
        SCOPED_TRACE(enumValueName(row.kind).toStdString());
        for (const auto& [type, expected] : { std::pair { T::assetIntegrityCheck, row.integrityChecks },
                 std::pair { T::assetPreInstallationCheck, row.preInstallChecks } }) {
            // This case raises out of the run instead of becoming a result. The start line is the
            // last one logged, so the kind is refused after the run has begun and before any check
            // is announced.
            if (row.kind == K::unknown) {
                const std::optional<SRException> raised
                    = raisedAs<SRException>([&] { run(installInput(type, row.kind)); });
                ASSERT_TRUE(raised.has_value());
                EXPECT_EQ(
                    raised->message(), QStringLiteral("Given assetVariantType \"unknown\" not supported!"));
                EXPECT_TRUE(
                    healthLines().last().startsWith(QStringLiteral("[HealthCheck] Health check started: ")));
                continue;
            }
            EXPECT_EQ(instanceTypes(*run(installInput(type, row.kind))), expected);
        }
    }
}

TEST_F(HealthCheckManagerTest, APresetInputRunsNothingAndLogsOnlyTheFrame)
{
    registerCatalogue();
    // Registration has already logged a line for every check. Remembering the count lets the
    // comparison below begin with the first line of this run.
    const qsizetype before = healthLines().size();

    const auto results = run(installInput(SRIHealthCheckType::assetIntegrityCheck, AssetVariantType::preset));

    // No suitable check is not an error: the result list is empty, the run counts as good, and no
    // line about a running check stands between start and end.
    EXPECT_TRUE(results->results().isEmpty());
    EXPECT_EQ(healthLines().mid(before),
        (QStringList { QStringLiteral("[HealthCheck] ----------------------"),
            QStringLiteral(
                "[HealthCheck] Health check started: SRAssetInstallHealthCheckInput: \n"
                " checkType: SRIHealthCheckType.assetIntegrityCheck \n AssetVariant: AVId:7, PC:PC, hash: h"),
            QStringLiteral("[HealthCheck] Health check done. All good.") }));
}

TEST_F(HealthCheckManagerTest, AThrowingCheckIsContainedAndTheNextOneStillRuns)
{
    // The throwing check stands between one that passes and one that fails, so the results show
    // both that earlier work is kept and that later checks still run.
    add(0);
    add(1, Outcome::raise);
    const std::shared_ptr<TestCheck> afterIt = add(2, Outcome::fail);
    install(QStringLiteral("LOC"), V::local(kForest, 1));

    const auto results = runDatabaseChecks();

    ASSERT_EQ(results->results().size(), 3);
    EXPECT_EQ(results->results()[0]->state(), SRIHealthCheckResultState::passed);
    const auto& thrown = *results->results()[1];
    EXPECT_EQ(thrown.state(), SRIHealthCheckResultState::exceptionOccuredAndCheckFailed);
    EXPECT_EQ(errorText(thrown.exception()), QStringLiteral("Broken check"));
    ASSERT_TRUE(thrown.stackTrace().has_value());
    EXPECT_FALSE(thrown.stackTrace()->isEmpty());
    // An exception is not turned into a problem. Code that looks only at the problems would miss
    // this failure, which is carried by the state, the exception and the stack trace.
    EXPECT_TRUE(thrown.problems().isEmpty());
    EXPECT_EQ(results->results()[2]->state(), SRIHealthCheckResultState::failed);
    // The third check really read the aliases after the second had thrown, so its failed state
    // comes from its own work and is not left over from the exception.
    EXPECT_EQ(afterIt->seen, QStringList { QStringLiteral("LOC") });
    EXPECT_TRUE(results->anyFailed());
    // The failed check and the one that threw both count, which makes two of the three.
    EXPECT_EQ(results->allFailed().size(), 2);
    EXPECT_FALSE(results->logAndGetOverallResult());

    const QStringList lines = reported.capture.lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("A W: [HealthCheck] Health check done. Detected issues.")));
    EXPECT_EQ(healthLines().filter(QStringLiteral("Running check : ")),
        (QStringList {
            QStringLiteral(
                "[HealthCheck] Running check : HealthCheckInstanceType.dbIntegrityCheckAliasIntegrity"),
            QStringLiteral("[HealthCheck] Running check : "
                           "HealthCheckInstanceType.dbIntegrityCheckAssetVariantIntegrity"),
            QStringLiteral(
                "[HealthCheck] Running check : HealthCheckInstanceType.dbIntegrityCheckUnlinkedAlias") }));
    // A throwing check is an expected event for the manager and breaks no contract, so it must not
    // lead to an assertion report.
    EXPECT_TRUE(reported.capture.messagesContaining(QStringLiteral("Assertion failed")).isEmpty());
}

// A check that claims the state `unknown` breaks a contract; the run still goes on.
class UnknownStateCheck : public TestCheck {
public:
    using TestCheck::TestCheck;
    QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input) override
    {
        // The result refers back to its check through shared_from_this, which works only while a
        // shared pointer owns the check. The test below therefore registers one made with
        // make_shared.
        auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
        // The problem is an arbitrary one. What counts is the second argument, which sets the
        // state to unknown in place of an ordinary failure.
        result->failed(SRHealthProblem::create(SRHealthProblemId::propertyNotUnique),
            SRIHealthCheckResultState::unknown);
        co_return result;
    }
};

TEST_F(HealthCheckManagerTest, AResultInStateUnknownIsReportedAndTheRunGoesOn)
{
    manager.registerCheck(std::make_shared<UnknownStateCheck>(catalogue().at(0), dataProvider));
    add(1);

    const auto results = runDatabaseChecks();

    // The faulty result is reported but kept, and the second check adds its own, so callers still
    // get one result for each check.
    EXPECT_EQ(results->results().size(), 2);
    EXPECT_EQ(reported.capture
                  .messagesContaining(
                      QStringLiteral("Assertion failed. Message: Health check ended in state unknown: "
                                     "HealthCheckInstanceType.dbIntegrityCheckAliasIntegrity"))
                  .size(),
        1);
}

TEST_F(HealthCheckManagerTest, ActiveLinkedAliasesAreReadOncePerRun)
{
    const std::shared_ptr<TestCheck> first = add(0);
    const std::shared_ptr<TestCheck> second = add(1, Outcome::fail);
    install(QStringLiteral("LOC"), V::local(kForest, 1));
    // This alias is linked but inactive. It is read from the database with the others and has to
    // be filtered out before the checks see it.
    waitForTask(aliases->create(Alias(
        inactiveModel(QStringLiteral("OFF"), 2), std::make_shared<const SoundAsset>(V::sound(kRain, 2)))));

    const auto firstRun = runDatabaseChecks();

    // Two checks asked for the aliases and the repository was read once, so the list is shared
    // between the checks of a run.
    EXPECT_EQ(repository->linkedReads, 1);
    EXPECT_EQ(first->seen, QStringList { QStringLiteral("LOC") });
    EXPECT_EQ(second->seen, QStringList { QStringLiteral("LOC") });
    // The alias list in the problem of the failing check shows that the shared list reached it
    // complete and without the inactive alias.
    EXPECT_EQ(firstRun->results()[1]->problems()[0]->diagnosticData()->toString(),
        QStringLiteral("SRDiagnosticData: Alias list: Count:1, Values:(LOC)"));

    // The next run reads anew and sees what was added in between; so does a read after a run.
    install(QStringLiteral("GLB"), V::global(kWind, 3));
    runDatabaseChecks();
    EXPECT_EQ(repository->linkedReads, 2);
    // The list of codes seen grows over both runs: LOC from the first, then GLB and LOC from the
    // second. GLB comes first although it was installed later.
    EXPECT_EQ(
        second->seen, (QStringList { QStringLiteral("LOC"), QStringLiteral("GLB"), QStringLiteral("LOC") }));
    // Called outside any run, so the helper must go to the repository and not find a list left
    // over from the run before. That is the third read.
    waitForTask(HealthCheckHelper(dataProvider).getAllAliases());
    EXPECT_EQ(repository->linkedReads, 3);
}

TEST_F(HealthCheckManagerTest, UnlinkedAliasesAreReadEveryTimeAndOnlyActiveOnesKept)
{
    waitForTask(aliases->create(Alias(aliasModel(QStringLiteral("LOOSE")))));
    waitForTask(aliases->create(Alias(inactiveModel(QStringLiteral("OFF"), 2))));
    HealthCheckHelper helper(dataProvider);

    const std::vector<Alias> firstRead = helper.getUnlinkedAliases();
    waitForTask(aliases->create(Alias(aliasModel(QStringLiteral("LATER")))));
    // The same helper is asked again without a run in between, and must return the alias created
    // since. A stored list would give one entry here and only one read below.
    const std::vector<Alias> secondRead = helper.getUnlinkedAliases();

    EXPECT_EQ(repository->unlinkedReads, 2);
    ASSERT_EQ(firstRead.size(), 1u);
    EXPECT_EQ(firstRead[0].aliasModel().aliasProductionCode(), QStringLiteral("LOOSE"));
    // LOOSE and LATER. The inactive OFF is missing from both reads.
    EXPECT_EQ(secondRead.size(), 2u);
}

TEST_F(HealthCheckManagerTest, ASecondRunWaitsForTheFirst)
{
    const std::shared_ptr<TestCheck> check = add(0);
    // Holds the check in the middle of its work, so the first run cannot end before the test opens
    // the gate.
    check->gate = std::make_shared<ResponseGate>();
    install(QStringLiteral("LOC"), V::local(kForest, 1));

    // Both tasks are kept and not waited for, because waiting for either one while the gate is
    // closed would never return.
    QCoro::Task<std::shared_ptr<SRIHealthCheckTypeResults>> firstRun
        = manager.check(std::make_shared<SRHealthCheckInput>(SRIHealthCheckType::databaseIntegrityCheck));
    QCoro::Task<std::shared_ptr<SRIHealthCheckTypeResults>> secondRun
        = manager.check(std::make_shared<SRHealthCheckInput>(SRIHealthCheckType::databaseIntegrityCheck));
    // Lets everything happen that can happen now. Only then does a single start line prove that
    // the second run is held back and not merely late.
    drainEvents();
    EXPECT_EQ(healthLines().filter(QStringLiteral("Health check started")).size(), 1);

    // Aliases added while the first run waits are for the second run only.
    install(QStringLiteral("GLB"), V::global(kWind, 3));
    // Has to come before the two waits below. It lets the first run finish, and only after that
    // may the second begin.
    check->gate->open();
    waitForTask(std::move(firstRun));
    waitForTask(std::move(secondRun));

    // The first run saw only LOC, although GLB was installed before it ended. The second run reads
    // for itself and sees both.
    EXPECT_EQ(
        check->seen, (QStringList { QStringLiteral("LOC"), QStringLiteral("GLB"), QStringLiteral("LOC") }));
    const QStringList frame = healthLines().filter(QRegularExpression(QStringLiteral("started|done")));
    EXPECT_EQ(frame.size(), 4);
    EXPECT_TRUE(frame[1].contains(QStringLiteral("done")));
    // The four lines have to read started, done, started, done. If the runs overlapped, the second
    // start would come before the first end.
    EXPECT_TRUE(frame[2].contains(QStringLiteral("started")));
}

} // namespace
