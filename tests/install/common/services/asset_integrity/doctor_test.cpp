/*
 * Feeds hand-made check results to the doctor and observes which problems its remedies cure.
 * resultsOf() wraps the problems in one check result, and resolve() waits for the doctor and
 * returns its remedy results. The tests then compare each status with the problem's fixed flag,
 * the database records, the reported errors and the doctor's log lines. Most tests use the doctor
 * built by the fixture's factory, while the one with a throwing remedy builds its own. Log and
 * reports grow during a test, so the table loop looks just at what each row added.
 */
#include "install/common/services/asset_integrity/integrity_fixture.h"
#include "common/services/asset_integrity/doctor/remedies/sr_remedy_base.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using Id = SRHealthProblemId;
using Status = SRRemedyResultStatus;

// A remedy whose database is gone.
class BrokenRemedy : public SRRemedyBase {
public:
    // The null last argument does no harm here, since cure() throws before anything could use it.
    BrokenRemedy()
        : SRRemedyBase(QStringLiteral("Broken"), { Id::unlinkedAlias }, nullptr)
    {
    }
    QCoro::Task<SRRemedyResult> cure(std::shared_ptr<SRIHealthProblem>) override
    {
        // Counted before the throw, so a test can tell how many problems reached the remedy.
        ++cures;
        throw SRException(QStringLiteral("database closed"));
        // Not reached, but a co_return makes the function a coroutine. Without it the exception
        // would leave the plain call itself instead of travelling through the returned task.
        co_return SRRemedyResult {};
    }
    int cures = 0;
};

class DoctorTest : public IntegrityTest {
protected:
    // One check result in the given state holding the problems.
    std::shared_ptr<SRHealthCheckResults> resultsOf(QList<std::shared_ptr<SRIHealthProblem>> problems,
        SRIHealthCheckResultState state = SRIHealthCheckResultState::failed)
    {
        // The first registered check merely serves as the origin of the result; it is not run.
        auto result = std::make_shared<SRHealthCheckResult>(checks.manager()->checks().at(0),
            std::make_shared<SRHealthCheckInput>(SRIHealthCheckType::databaseIntegrityCheck));
        // Moves the pointers out of the by-value list. The caller's own shared pointers still
        // refer to the same problems, which lets a test read the fixed flag after the resolve.
        for (auto& problem : problems) {
            result->failed(std::move(problem), state);
        }
        auto results = std::make_shared<SRHealthCheckResults>();
        results->add(result);
        return results;
    }
    QList<SRRemedyResult> resolve(
        std::shared_ptr<SRHealthCheckResults> results, std::optional<QString> prefix = std::nullopt)
    {
        // Blocks until the task has finished; an exception from a remedy comes out here.
        return waitForTask(doctors.doctor()->resolve(std::move(results), std::move(prefix)));
    }
    // Matches the "Resolved" and the "Unresolved" lines alike, over the whole test so far.
    QStringList doctorLines() const { return lines(QStringLiteral("healthProblem with SRHealthProblemId")); }
};

TEST_F(DoctorTest, EachProblemIsCuredByItsRemedyReportedWithoutOneOrLeftAlone)
{
    const Alias installed = install(QStringLiteral("GLB"), globalWith(kOldId, 142, 1));
    // Its sound record must outlive the table, because the row using this alias passes an alias
    // list and not the variant.
    const Alias mismatched
        = install(QStringLiteral("SND"), InstalledVariants::sound(kNewId, 143, QStringLiteral("AV143")));
    // Shared by several rows. The first row deletes the stored global, yet the later rows can
    // still use the variant held here in memory.
    const auto variantData = std::make_shared<SRDiagnosticDataAssetVariant>(installed.assetVariant());
    const struct {
        const char* name;
        std::shared_ptr<SRIHealthProblem> problem;
        Status status;
        // The start of the one report the row makes, if any.
        QString report;
        // The end of the one doctor line the row logs; empty if the doctor is to stay silent about
        // the problem.
        QString line;
    } rows[] = {
        { "curable with a remedy", SRHealthProblem::create(Id::assetVariantUuidDifferent, variantData),
            Status::resolved, {},
            " Resolved healthProblem with SRHealthProblemId: \"assetVariantUuidDifferent\"." },
        { "curable without remedy", SRHealthProblem::create(Id::emptyLayersList, variantData),
            Status::unresolved,
            "No matching remedy found for :  * SRHealthProblemId: SRHealthProblemId.emptyLayersList, * Desc: "
            ",",
            " Unresolved healthProblem with SRHealthProblemId: \"emptyLayersList\"!" },
        { "not curable", SRHealthProblem::create(Id::aliasesWithEmptyName, variantData, {}, false),
            Status::unresolved, {}, {} },
        // An alias list names no variant: nothing is deleted, so nothing is cured.
        { "variant remedy on an alias list",
            SRHealthProblem::create(Id::aliasesOrrinAssetVariantIdMismatch,
                std::make_shared<SRDiagnosticDataAliasList>(std::vector<Alias> { mismatched })),
            Status::unresolved, {},
            " Unresolved healthProblem with SRHealthProblemId: \"aliasesOrrinAssetVariantIdMismatch\"!" },
        // Likewise variant data names no alias to delete.
        { "alias remedy on variant data", SRHealthProblem::create(Id::unlinkedAlias, variantData),
            Status::unresolved, {}, " Unresolved healthProblem with SRHealthProblemId: \"unlinkedAlias\"!" },
        { "remedy not implemented", SRHealthProblem::create(Id::defaultDisplayNameIsEmpty, variantData),
            Status::unresolved, {},
            " Unresolved healthProblem with SRHealthProblemId: \"defaultDisplayNameIsEmpty\"!" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Remember the sizes so that mid() yields the row's own entries. With 1 line before the
        // row and 2 after it, mid(1) leaves the one new line.
        const qsizetype reportsBefore = reported.texts().size();
        const qsizetype linesBefore = doctorLines().size();
        const QList<SRRemedyResult> results = resolve(resultsOf({ row.problem }));
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results.at(0).status, row.status);
        // Pointer comparison: the result must carry the problem that was handed in, so the flag
        // checked below is the one the doctor sets.
        EXPECT_EQ(results.at(0).problem, row.problem);
        // Holds for the cured row as well, since its remedy deletes a variant record and no alias.
        EXPECT_TRUE(results.at(0).deletedAliases.isEmpty());
        EXPECT_EQ(row.problem->fixedProblem(), row.status == Status::resolved);
        const QStringList newReports = reported.texts().mid(reportsBefore);
        ASSERT_EQ(newReports.size(), row.report.isEmpty() ? 0 : 1);
        if (!row.report.isEmpty()) {
            EXPECT_TRUE(newReports.at(0).startsWith(row.report)) << newReports.at(0).toStdString();
        }
        const QStringList newLines = doctorLines().mid(linesBefore);
        EXPECT_EQ(newLines.size(), row.line.isEmpty() ? 0 : 1);
        // The size check above does not stop the test, so an empty list has to be ruled out before
        // at(0).
        if (!row.line.isEmpty() && !newLines.isEmpty()) {
            // The expected line starts with a blank, giving "[Doctor]  Resolved" with two blanks
            // when no prefix is passed to resolve().
            EXPECT_TRUE(newLines.at(0).endsWith(QStringLiteral("[Doctor] ") + row.line))
                << newLines.at(0).toStdString();
        }
    }
    // Only the record the remedy was handed is gone; the aliases stay.
    EXPECT_FALSE(parts.db->find<GlobalAssetSchema>(kOldId).has_value());
    EXPECT_TRUE(parts.db->find<SoundAssetSchema>(kNewId).has_value());
    EXPECT_TRUE(hasRecord(QStringLiteral("GLB")));
    // Proves that the row with the empty display name did reach its remedy, which logs this and
    // leaves the problem unresolved.
    EXPECT_EQ(
        lines(QStringLiteral("In SRRemedyDefaultDisplayNameIsEmpty: not implemented yet...")).size(), 1);
    // The alias remedy was called with variant data as well: it logs the failed assertion and does
    // not throw, so the table goes on.
    EXPECT_EQ(lines(QStringLiteral("Assertion failed. Message: SRRemedyUnlinkedAlias: delete alias: no alias "
                                   "list in SRDiagnosticData (AV): "))
                  .size(),
        1);
}

TEST_F(DoctorTest, UnlinkedAliasesAreDeletedAndOnlyFailedResultsAreLookedAt)
{
    installUnlinked(QStringLiteral("LOC_A"));
    installUnlinked(QStringLiteral("LOC_B"));
    // Builds a new problem on each call, because the fixed flag lives in the problem and must not
    // carry over to the second resolve.
    const auto unlinked = [] {
        return SRHealthProblem::create(Id::unlinkedAlias,
            std::make_shared<SRDiagnosticDataAliasModelList>(std::vector<AliasModel> {
                aliasModel(QStringLiteral("LOC_A")), aliasModel(QStringLiteral("LOC_B")) }));
    };

    // A result that passed with a warning yields no remedy result at all, not even an unresolved
    // one, and its aliases stay.
    EXPECT_TRUE(resolve(resultsOf({ unlinked() }, SRIHealthCheckResultState::passedWithWarning)).isEmpty());
    EXPECT_TRUE(hasRecord(QStringLiteral("LOC_A")));

    const QList<SRRemedyResult> results
        = resolve(resultsOf({ unlinked() }), QStringLiteral("DevMenu Integrity Check"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.at(0).status, Status::resolved);
    EXPECT_EQ(results.at(0).deletedAliases, (QStringList { "LOC_A", "LOC_B" }));
    EXPECT_FALSE(hasRecord(QStringLiteral("LOC_A")));
    EXPECT_FALSE(hasRecord(QStringLiteral("LOC_B")));
    // Compares the complete list of doctor lines, which also shows that the first resolve logged
    // none. The prefix appears in brackets before the message.
    EXPECT_EQ(doctorLines(),
        QStringList { QStringLiteral(
            "[Doctor] [DevMenu Integrity Check]:  Resolved healthProblem with SRHealthProblemId: "
            "\"unlinkedAlias\".") });
}

TEST_F(DoctorTest, AThrowingRemedyEndsTheResolve)
{
    // A separate doctor, so that BrokenRemedy is the only remedy for unlinkedAlias.
    SRDoctor doctor;
    auto broken = std::make_shared<BrokenRemedy>();
    doctor.registerRemedy(broken);
    // The alias list may be empty, as the remedy throws without looking at it.
    const auto problem = [] {
        return SRHealthProblem::create(
            Id::unlinkedAlias, std::make_shared<SRDiagnosticDataAliasList>(std::vector<Alias> {}));
    };
    const auto raised = raisedAs<SRException>([&] {
        waitForTask(doctor.resolve(resultsOf({ problem(), problem() })));
    });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->message(), QStringLiteral("database closed"));
    // Two problems were passed but the remedy ran once: the exception ends the resolve before the
    // second problem is tried.
    EXPECT_EQ(broken->cures, 1);
}

TEST_F(DoctorTest, TheFactoryRegistersTheThreeRemediesAndTheDoctorRefusesUnknownIds)
{
    EXPECT_EQ(ServiceLocator::instance().get<SRIDoctor>(), doctors.doctor());
    QStringList names;
    for (const auto& remedy : doctors.doctor()->remedies()) {
        names << remedy->name();
    }
    // Compared as a list, so the order of registration counts too.
    EXPECT_EQ(names,
        (QStringList { "SRRemedyDeleteAssetVariant", "SRRemedyDefaultDisplayNameIsEmpty",
            "SRRemedyUnlinkedAlias: delete alias" }));
    EXPECT_EQ(lines(QStringLiteral("[Doctor] Registered remedy ")),
        (QStringList {
            "[Doctor] Registered remedy SRRemedyDeleteAssetVariant for healthProblems "
            "[SRHealthProblemId.assetVariantUuidDifferent, "
            "SRHealthProblemId.assetVariantNotLinked, SRHealthProblemId.aliasesOrrinAssetVariantIdMismatch, "
            "SRHealthProblemId.aliasesWithAssetVariantUuidIsNull, "
            "SRHealthProblemId.orrinAssetVariantProductionCodeNotSet].",
            "[Doctor] Registered remedy SRRemedyDefaultDisplayNameIsEmpty for healthProblems "
            "[SRHealthProblemId.defaultDisplayNameIsEmpty].",
            "[Doctor] Registered remedy SRRemedyUnlinkedAlias: delete alias for healthProblems "
            "[SRHealthProblemId.aliasesWithAssetVariantIdIsNull, SRHealthProblemId.unlinkedAlias, "
            "SRHealthProblemId.assetVariantFileProblem]." }));

    // Inherits the name "Broken" and overrides the ids alone. One of the two ids is valid, which
    // shows that a single unknown id is enough to refuse the whole remedy.
    class UnknownRemedy : public BrokenRemedy {
    public:
        UnknownRemedy() { }
        const QList<SRHealthProblemId>& healthProblemIds() const override
        {
            // Static because the method returns a reference, which must stay valid after the call.
            static const QList<SRHealthProblemId> ids { Id::unlinkedAlias, Id::unknown };
            return ids;
        }
    };
    EXPECT_FALSE(doctors.doctor()->registerRemedy(std::make_shared<UnknownRemedy>()));
    // The refused remedy must not have been added in spite of its valid id.
    EXPECT_EQ(doctors.doctor()->remedies().size(), 3);
    EXPECT_EQ(lines(QStringLiteral("Can not register remedy")),
        QStringList { "[HealthCheck] Can not register remedy \"Broken\" for healthProblems "
                      "[SRHealthProblemId.unlinkedAlias, "
                      "SRHealthProblemId.unknown]!" });
}

} // namespace
