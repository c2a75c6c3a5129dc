/*
 * Pins down how a single health-check result and a collection of results settle their state, log
 * themselves and turn into text. The fixture wraps a catalogue check that is never run here; the
 * tests set the outcome themselves through failed(), passed() or fromException(). Finished results
 * go into an SRHealthCheckResults, whose verdict, log lines and text are then compared. Most texts
 * are matched in full, so a changed space or line break in the tested classes fails a test.
 */
#include "common/models/alias/installed_content_fixture.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_results.h"
#include "install/common/services/asset_integrity/health_check/test_checks.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;
using S = SRIHealthCheckResultState;

// Also shows up in expected texts: the hash of a fixture variant reads "hash-" followed by this
// id.
const QString kForest = QStringLiteral("0a000000-0000-4000-8000-000000000001");

class HealthCheckResultTest : public ::testing::Test {
protected:
    // Returns a fresh result without problems. The index is the zero-based place in catalogue(),
    // and at() throws if it is out of range.
    std::shared_ptr<SRHealthCheckResult> newResult(int catalogueIndex = 0)
    {
        // The check gets a null data provider, which is enough as long as check() is not called:
        // these tests only need its type, description and entities for the texts.
        return std::make_shared<SRHealthCheckResult>(
            std::make_shared<TestCheck>(catalogue().at(catalogueIndex), nullptr), databaseInput);
    }

    ReportedErrors reported;
    // Shared by the results of a test; its check type is what the golden texts show on their
    // "Input" line.
    std::shared_ptr<const SRHealthCheckInput> databaseInput
        = std::make_shared<SRHealthCheckInput>(SRIHealthCheckType::databaseIntegrityCheck);
};

// The state follows the order of the calls and not their severity, while the problems add up.
TEST_F(HealthCheckResultTest, TheLastFailedCallGivesTheState)
{
    // Both orders are needed. If the worse state won, the second row would end as failed instead
    // of passedWithWarning, and the first row alone would not reveal it.
    const struct {
        S first;
        S second;
    } rows[] = { { S::passedWithWarning, S::failed }, { S::failed, S::passedWithWarning } };
    for (const auto& row : rows) {
        const auto result = newResult();
        result->failed(SRHealthProblem::create(SRHealthProblemId::unlinkedAlias), row.first);
        result->failed(SRHealthProblem::create(SRHealthProblemId::unlinkedAlias), row.second);
        EXPECT_EQ(result->state(), row.second);
        // The same problem id twice still gives two entries, so problems are not merged by id.
        EXPECT_EQ(result->problems().size(), 2);
    }
    // The default state of a failed call.
    const auto result = newResult();
    // The warning comes first so that the final failed state can only stem from the second call,
    // which names no state.
    result->failed(SRHealthProblem::create(SRHealthProblemId::unlinkedAlias), S::passedWithWarning);
    result->failed(SRHealthProblem::create(SRHealthProblemId::unlinkedAlias));
    EXPECT_EQ(result->state(), S::failed);
}

// A run with one untouched result and one that holds two warnings counts as passed overall, yet
// the warnings still reach the log.
TEST_F(HealthCheckResultTest, OnlyWarningsLogTheirProblemsAndStillPass)
{
    SRHealthCheckResults results;
    results.add(newResult(0));
    const auto warned = newResult(1);
    // This problem carries both diagnostic data and a note, while the next one has neither, so the
    // two log shapes are covered together.
    warned->failed(
        SRHealthProblem::create(SRHealthProblemId::propertyNotUnique,
            std::make_shared<SRDiagnosticDataAliasModelList>(std::vector { aliasModel(QStringLiteral("A")) }),
            QStringLiteral("Twice the same name")),
        S::passedWithWarning);
    warned->failed(SRHealthProblem::create(SRHealthProblemId::emptyLayersList), S::passedWithWarning);
    results.add(warned);

    EXPECT_FALSE(results.anyFailed());
    EXPECT_TRUE(results.logAndGetOverallResult());
    // Comparing the whole list also checks the order and rules out extra lines: the untouched
    // result logs nothing. A problem without diagnostic data drops that line, but the note line
    // stays, with an empty text after the colon.
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("[HealthCheck]")),
        (QStringList { QStringLiteral("[HealthCheck]   --- HealthProblems ---"),
            QStringLiteral("[HealthCheck]   * HEALTH PROBLEM"),
            QStringLiteral("[HealthCheck]     - Problem ID: propertyNotUnique"),
            QStringLiteral(
                "[HealthCheck]     - Diagnostic Data: SRDiagnosticData: Alias list: Count:1, Values:(A)"),
            QStringLiteral("[HealthCheck]     - Note: Twice the same name"),
            QStringLiteral("[HealthCheck]   * HEALTH PROBLEM"),
            QStringLiteral("[HealthCheck]     - Problem ID: emptyLayersList"),
            QStringLiteral("[HealthCheck]     - Note: ") }));
}

// Adding a result checks it for contradictions, and each one found shows up as an "Assertion
// failed" message. The result is kept either way.
TEST_F(HealthCheckResultTest, InconsistentResultsAreReportedWhenAdded)
{
    // The id belongs to the problem recorded first, the state to the last call. For { failed,
    // unknown } the result holds an unknown problem and a locSitEntryMissing one, and only the
    // unknown one is reported, hence 1.
    const struct {
        S state;
        SRHealthProblemId id;
        int reports;
    } rows[] = {
        { S::failed, SRHealthProblemId::locSitEntryMissing, 0 }, { S::failed, SRHealthProblemId::unknown, 1 },
        { S::passed, SRHealthProblemId::unknown, 0 }, // a passed result is not looked into
        { S::exceptionOccuredButCheckPassed, SRHealthProblemId::locSitEntryMissing, 2 }, // no error, no stack
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(asString(row.state).toStdString());
        // A new capture for each row, so the count covers that row alone and not the reports of
        // the rows before it.
        ReportedErrors errors;
        const auto result = newResult();
        // Plants the problem under test. The state given here does not last, since the call below
        // replaces it.
        result->failed(SRHealthProblem::create(row.id), S::failed);
        // The passed state has a call of its own that takes no problem, so this row cannot go
        // through failed().
        if (row.state == S::passed) {
            result->passed();
        } else {
            result->failed(SRHealthProblem::create(SRHealthProblemId::locSitEntryMissing), row.state);
        }
        SRHealthCheckResults results;
        results.add(result);
        EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Assertion failed")).size(), row.reports);
        EXPECT_EQ(results.results().size(), 1);
    }
}

TEST_F(HealthCheckResultTest, AProblemRemembersWhereItWasMade)
{
    // The create() call must stay on the very next line, since the expected number is this line
    // plus one. Anything put between the two breaks the test.
    const int line = __LINE__ + 1;
    const auto problem = SRHealthProblem::create(SRHealthProblemId::unlinkedAlias);

    // TestBody is the method GoogleTest generates for the body of a TEST_F, so the location names
    // the calling function and not create() itself.
    EXPECT_TRUE(problem->location().contains(QStringLiteral("TestBody")));
    EXPECT_TRUE(
        problem->location().contains(QStringLiteral("health_check_result_test.cpp:") + QString::number(line)))
        << problem->location().toStdString();
}

TEST_F(HealthCheckResultTest, GoldenTextsOfAResultAndARun)
{
    // Typed as a pointer to the base class so that the braces below deduce a vector of
    // AssetVariant pointers. With auto it would become a vector of LocalAsset pointers, which is a
    // different type.
    const std::shared_ptr<const AssetVariant> forest
        = std::make_shared<LocalAsset>(V::local(kForest, 7, QStringLiteral("PC-F")));
    // Index 6 is the uniqueness check, whose type, description and entity appear at the end of the
    // expected text.
    const auto failedResult = newResult(6);
    failedResult->failed(SRHealthProblem::create(SRHealthProblemId::propertyNotUnique,
        std::make_shared<SRDiagnosticDataAssetVariantList>(std::vector { forest }),
        QStringLiteral("Same name"), false));
    // Read back from the problem instead of written out, because it contains a line number that
    // moves with each edit above.
    const QString location = failedResult->problems()[0]->location();

    const QString resultText
        = QStringLiteral("\n * SRHealthProblemId: SRHealthProblemId.propertyNotUnique,"
                         "\n * Desc: Same name,"
                         "\n * fixProblem: false,"
                         "\n * fixedProblem: false,"
                         "\n * diagnosticData: SRDiagnosticData: AV list: Count:1, Values:(")
        + forest->toString() + QStringLiteral("),\n * location: ") + location
        + QStringLiteral(" \n - State              : SRIHealthCheckResultState.failed"
                         "\n - Exception occurred : false"
                         "\n - Input              : checkType: SRIHealthCheckType.databaseIntegrityCheck"
                         "\n - Check              : \n"
                         "   - Check-instance-type: dbIntegrityCheckUniqueness\n"
                         "   - Check-type: databaseIntegrityCheck\n"
                         "   - Description: Db check for uniqueness of specific properties\n"
                         "   - SupportedEntities: [HealthCheckEntityType.local]\n");
    EXPECT_EQ(failedResult->toString(), resultText);

    // Index 3 is the meta check. The expected text shows only that an exception occurred: neither
    // its message "x" nor the stack text appears in it.
    const auto thrown = SRHealthCheckResult::fromException(
        std::make_shared<TestCheck>(catalogue().at(3), nullptr), databaseInput,
        std::make_exception_ptr(SRException(QStringLiteral("x"))), QStringLiteral("#0 f (0x1)"));
    SRHealthCheckResults results;
    // The untouched result is left out of the text and does not use up a number: failedResult is
    // added second but printed as "Result #1", and thrown follows as "Result #2".
    results.add(newResult(0));
    results.add(failedResult);
    results.add(thrown);
    EXPECT_EQ(results.toString(),
        QStringLiteral("\n-----\nResult #1\n") + resultText
            + QStringLiteral(
                "-----\nResult #2\n"
                " - State              : SRIHealthCheckResultState.exceptionOccuredAndCheckFailed"
                "\n - Exception occurred : true"
                "\n - Input              : checkType: SRIHealthCheckType.databaseIntegrityCheck"
                "\n - Check              : \n"
                "   - Check-instance-type: dbIntegrityCheckMeta\n"
                "   - Check-type: databaseIntegrityCheck\n"
                "   - Description: Pre-Install check for meta-assets\n"
                "   - SupportedEntities: [HealthCheckEntityType.meta]\n"
                "----- End results -----\n"));
}

// Covers the short texts of the diagnostic data types and of the install input, including an empty
// list and a variant without a back-end id.
TEST_F(HealthCheckResultTest, DiagnosticDataAndInstallInputTexts)
{
    const auto forest = std::make_shared<const LocalAsset>(V::local(kForest, 7, QStringLiteral("PC-F")));
    const auto privateForest = std::make_shared<const LocalAsset>(V::local(kForest, std::nullopt));
    const std::vector<Alias> aliases { Alias(aliasModel(QStringLiteral("A"))),
        Alias(aliasModel(QStringLiteral("B"))) };
    // Aliases and alias models share one format, so the first two rows differ only in count and
    // values. The empty list must still print its brackets.
    const struct {
        std::shared_ptr<const SRDiagnosticData> data;
        QString text;
    } rows[] = {
        { std::make_shared<SRDiagnosticDataAliasList>(aliases),
            QStringLiteral("SRDiagnosticData: Alias list: Count:2, Values:(A, B)") },
        { std::make_shared<SRDiagnosticDataAliasModelList>(std::vector<AliasModel> {}),
            QStringLiteral("SRDiagnosticData: Alias list: Count:0, Values:()") },
        { std::make_shared<SRDiagnosticDataAssetVariant>(forest),
            QStringLiteral("SRDiagnosticData (AV): ") + forest->toString() },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.data->toString(), row.text);
    }

    // The candidate is null on purpose of the shape tested here: toString() is called on this data
    // below and has to cope with it.
    const InstallData installData { .candidate = nullptr,
        .filename = QStringLiteral("forest.zip"),
        .content = nlohmann::ordered_json::object(),
        .subFiles = { QStringLiteral("a") } };
    const SRAssetInstallHealthCheckInput input(
        SRIHealthCheckType::assetPreInstallationCheck, installData, forest);
    // The short info names the check type and the variant but nothing of the install data, which
    // only toString() appends.
    EXPECT_EQ(input.getInfo(),
        QStringLiteral(
            "SRAssetInstallHealthCheckInput: \n checkType: SRIHealthCheckType.assetPreInstallationCheck \n"
            " AssetVariant: AVId:7, PC:PC-F, hash: hash-")
            + kForest);
    EXPECT_EQ(input.toString(), input.getInfo() + QStringLiteral(" \n ") + installData.toString());
    // Without a back-end id the text says "null", and a missing production code leaves the place
    // after "PC:" empty; the hash is still printed.
    EXPECT_EQ(
        SRAssetInstallHealthCheckInput(SRIHealthCheckType::assetIntegrityCheck, installData, privateForest)
            .shortVariantText(),
        QStringLiteral("AVId:null, PC:, hash: hash-") + kForest);
}

} // namespace
