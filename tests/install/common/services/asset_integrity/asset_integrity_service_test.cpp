/*
 * Runs the integrity service over single incoming packages and over the whole installed database,
 * then compares verdicts, counters, surviving records and logged reports. A package run goes
 * through perform(), which gets the variant together with the alias model sent for it; a database
 * run goes through runDatabase() and needs its aliases installed first. Within a test the database
 * and the collected log carry over from one run to the next, so later expectations build on
 * earlier steps. The last test compares the registered checks with the fixture's catalogue.
 */
#include "install/common/services/asset_integrity/health_check/test_checks.h"
#include "install/common/services/asset_integrity/integrity_fixture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using State = SRIHealthCheckResultState;

// Both ids are used with back end id 144: the first for the incoming global without layers, the
// second for an installed global that it would replace.
const QString kLayerlessId = QStringLiteral("0a000000-0000-4000-8000-0000000000e5");
const QString kUnknownId = QStringLiteral("0a000000-0000-4000-8000-0000000000f6");

class AssetIntegrityServiceTest : public IntegrityTest {
protected:
    // A log entry can span several lines of text, so filtering for a part of it returns the whole
    // report, with its problems and stack trace.
    QStringList reportsOf(const QString& part) const
    {
        return lines(QStringLiteral("Error/Exception (id=")).filter(part);
    }
};

TEST_F(AssetIntegrityServiceTest, APackageIsInstallableOnlyWhenItsChecksPassOrAreCured)
{
    serveCatalogue({ { 42, {} }, { 43, {} }, { 44, {} } });
    const auto location = [](const QString& id, qint64 backendId, const QString& code) {
        return std::make_shared<const LocalAsset>(InstalledVariants::local(id, backendId, code));
    };
    // The alias the back end sends names the variant's catalogue code, whatever the package holds.
    const auto modelOf = [](const AssetVariant& variant) {
        // Back end id 143 gives "AV143" here even for the package whose own code is null. The id
        // is dereferenced without a test, so each incoming variant in the table must have one.
        AliasModel::Fields fields = modelFor(QStringLiteral("NEW"), variant).fields();
        fields.assetVariantProductionCode = QStringLiteral("AV%1").arg(*variant.orrinAssetVariantId());
        return AliasModel(fields);
    };
    const auto layerless = std::make_shared<const GlobalAsset>(globalWith(kLayerlessId, 144, 0));
    // These lambdas query the database when they are called, so the loop can ask after the run
    // whether the old record is still there.
    const auto locationOld = [this] { return parts.db->find<LocalAssetSchema>(kOldId).has_value(); };
    const auto globalOld = [this] { return parts.db->find<GlobalAssetSchema>(kUnknownId).has_value(); };
    const struct {
        const char* name;
        std::function<void()> installed;
        std::shared_ptr<const AssetVariant> incoming;
        State verdict;
        const char* counts;
        // Number of entries expected in checkResults(): 1 in the two rows that bring the global
        // without layers, 2 in the others.
        qsizetype runs;
        // Left null where the row has no installed predecessor; the loop then skips the question.
        std::function<bool()> oldRecordKept;
    } rows[] = {
        // No remedy cures missing layers.
        { "a global without layers", [] {}, layerless, State::failed, "F:1, PwW:0, ExOk:0, ExF:0", 1,
            nullptr },
        // The cure deletes a stored record of the incoming UUID, if any, and counts as done.
        { "a location without production code", [] {}, location(kNewId, 143, QString()), State::passed,
            "F:1, PwW:0, ExOk:0, ExF:0", 2, nullptr },
        { "a variant the catalogue lacks", [] {}, location(kNewId, 999, QStringLiteral("AV999")),
            State::failed, "F:0, PwW:0, ExOk:0, ExF:1", 2, nullptr },
        { "an update under a new UUID",
            [this] {
                // Same back end id 142 and code as the incoming location, but another UUID. The
                // row passes, so this record must be gone afterwards.
                install(
                    QStringLiteral("LOC"), InstalledVariants::local(kOldId, 142, QStringLiteral("AV142")));
            },
            location(kNewId, 142, QStringLiteral("AV142")), State::passed, "F:1, PwW:0, ExOk:0, ExF:0", 2,
            locationOld },
        // The package is not installed, so the installed one must stay.
        { "a broken update under a new UUID",
            [this] { install(QStringLiteral("GLB"), globalWith(kUnknownId, 144, 1)); }, layerless,
            State::failed, "F:1, PwW:0, ExOk:0, ExF:0", 1, globalOld },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.installed();
        const auto result = perform(row.incoming, modelOf(*row.incoming));
        EXPECT_EQ(result->getResult(), row.verdict);
        EXPECT_EQ(result->getShortString(), QString::fromUtf8(row.counts));
        EXPECT_EQ(result->checkResults().size(), row.runs);
        EXPECT_TRUE(result->getDeletedAliases().isEmpty());
        // The old record has to survive exactly when the package is refused: the update of 142
        // passes and loses it, the broken update of 144 fails and keeps it.
        if (row.oldRecordKept) {
            EXPECT_EQ(row.oldRecordKept(), row.verdict == State::failed);
        }
    }
}

TEST_F(AssetIntegrityServiceTest, ADatabaseRunCuresUnlinkedAliasesAndReportsTheFailedChecks)
{
    // A properly linked alias beside the two unlinked ones; it shows that the cure leaves other
    // aliases alone.
    install(QStringLiteral("GLB"), globalWith(kOldId, 142, 1));
    installUnlinked(QStringLiteral("LOC_A"));
    installUnlinked(QStringLiteral("LOC_B"));

    const auto result = runDatabase();
    EXPECT_EQ(result->getResult(), State::passed);
    // Two checks each raise a problem naming both aliases, and the list is not reduced to distinct
    // codes: 2 problems with 2 aliases make four entries.
    EXPECT_EQ(result->getDeletedAliases(), (QStringList { "LOC_A", "LOC_B", "LOC_A", "LOC_B" }));
    // A cure changes the verdict but not the counters, so a passed result still shows the two
    // failed checks.
    EXPECT_EQ(result->getShortString(), QStringLiteral("F:2, PwW:0, ExOk:0, ExF:0"));
    EXPECT_FALSE(hasRecord(QStringLiteral("LOC_A")));
    EXPECT_TRUE(hasRecord(QStringLiteral("GLB")));
    // Checks 3 and 5, reported after the cure.
    const QStringList reports = reportsOf(QStringLiteral("Health check failed. Result: failed"));
    ASSERT_EQ(reports.size(), 2);
    for (const QString& report : reports) {
        EXPECT_TRUE(report.contains(QStringLiteral("Problem(s):\n - unlinkedAlias\n")));
        EXPECT_TRUE(report.contains(QStringLiteral("* fixedProblem: true")));
    }
    // The reported text is the bare headline, once per failed check; the details are found in the
    // log entry alone.
    EXPECT_EQ(reported.texts(), QStringList(2, QStringLiteral("Health check failed. Result: failed")));
}

TEST_F(AssetIntegrityServiceTest, ADatabaseRunFailsOnAnUncuredMismatchOrAThrownCheck)
{
    // "AV-OTHER" disagrees with the variant's own data, which leads to the mismatch problem
    // expected below. It stays unresolved, so the verdict is failed and the variant record must
    // remain.
    install(QStringLiteral("GLB"), globalWith(kOldId, 142, 1), QStringLiteral("AV-OTHER"));
    const auto mismatch = runDatabase();
    EXPECT_EQ(mismatch->getResult(), State::failed);
    EXPECT_EQ(
        lines(
            QStringLiteral(
                " Unresolved healthProblem with SRHealthProblemId: \"aliasesOrrinAssetVariantIdMismatch\"!"))
            .size(),
        1);
    EXPECT_TRUE(parts.db->find<GlobalAssetSchema>(kOldId).has_value());
    EXPECT_EQ(reportsOf(QStringLiteral("Health check failed. Result: failed")).size(), 1);

    // A stored alias that cannot be read back makes every check that lists the aliases throw.
    AliasSchema broken({ .aliasProductionCode = QStringLiteral("BROKEN"),
        .tags = { QStringLiteral("aliasProductionCode=BROKEN") } });
    broken.setSoundAssetVariant(SoundAssetSchema(QStringLiteral("s"), 1, std::nullopt, std::nullopt,
        QStringLiteral("Asset"), QStringLiteral("Rain"), std::nullopt,
        { SoundDensityLevelSchema(QStringLiteral("loud"), QStringLiteral("p")) }));
    // Stored directly through the database instead of through install(), next to the GLB alias
    // that is still there from the first half.
    parts.db->write([&] { parts.db->addOrReplace(broken); });
    const auto thrown = runDatabase();
    EXPECT_EQ(thrown->getResult(), State::failed);
    // How many checks throw is read from the statistics instead of being fixed here; what matters
    // is that at least one does and that each has its own report.
    const int exceptions = thrown->stats().exceptionOccuredAndCheckFailed;
    EXPECT_GT(exceptions, 0);
    const QStringList reports = reportsOf(
        QStringLiteral("Health check failed. Result: exceptionOccuredAndCheckFailed Exception thrown\n"));
    EXPECT_EQ(reports.size(), exceptions);
    // Reported with the stack of the check that threw.
    const auto& checkResults = thrown->checkResults().at(0)->results();
    // Finds the first check that threw, in run order. Its stack is compared with the first
    // exception report, so the reports must come in the same order as the results.
    const auto failedCheck = std::find_if(checkResults.cbegin(), checkResults.cend(),
        [](const auto& r) { return r->state() == State::exceptionOccuredAndCheckFailed; });
    // Both assertions must stop the test, because the line after them dereferences the iterator
    // and takes the first report.
    ASSERT_NE(failedCheck, checkResults.cend());
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.at(0).contains(QStringLiteral(" - StackTrace :\n") + *(*failedCheck)->stackTrace()));
}

TEST_F(AssetIntegrityServiceTest, TheFactoryRegistersTheElevenChecksInRunOrder)
{
    // Compares the pointers: the locator must hand out the very manager the factory filled, not an
    // equal second one.
    EXPECT_EQ(ServiceLocator::instance().get<SRIHealthCheckManager>(), checks.manager());
    const auto& registered = checks.manager()->checks();
    // The loop indexes both lists with the same i, so a difference in length has to end the test
    // here. Comparing by position is also what pins the run order.
    ASSERT_EQ(registered.size(), static_cast<qsizetype>(catalogue().size()));
    for (qsizetype i = 0; i < registered.size(); ++i) {
        const CatalogueEntry& entry = catalogue().at(static_cast<std::size_t>(i));
        SCOPED_TRACE(printedForm(entry.instanceType).toStdString());
        EXPECT_EQ(registered.at(i)->instanceType(), entry.instanceType);
        EXPECT_EQ(registered.at(i)->checkType(), entry.checkType);
        EXPECT_EQ(registered.at(i)->description(), QString::fromUtf8(entry.description));
        EXPECT_EQ(registered.at(i)->supportedEntities(), entry.entities);
        EXPECT_EQ(registered.at(i)->dataProvider(), dataProvider);
    }
    EXPECT_EQ(lines(QStringLiteral("Registered healthCheck: ")).size(), 11);
}

} // namespace
