/*
 * Runs the seven database integrity checks together and pins the order of their results, their
 * states and the closing log line. Two tests go through the fixture's runAll, once on an empty
 * database and once with an alias lacking its asset type put into the repository. The third builds
 * its own services over installed content in which one record cannot be read, and registers the
 * checks with a manager itself. Both failure cases rest on the same rule: an error inside a check
 * becomes the state and exception of that check's result, and the other checks still deliver
 * theirs.
 */
#include "install/common/services/asset_integrity/health_check/checks/db_integrity_checks_fixture.h"

#include "support/installed_content_fixture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using I = HealthCheckInstanceType;
using State = SRIHealthCheckResultState;

// Compared as a whole list, so it fixes the sequence as well as the set. A check added to the run
// has to be entered here, and the counts 7 and 6 in the tests below follow from its length.
const QList<I> kCatalogueOrder { I::dbIntegrityCheckAliasIntegrity, I::dbIntegrityCheckAssetVariantIntegrity,
    I::dbIntegrityCheckUnlinkedAlias, I::dbIntegrityCheckMeta, I::dbIntegrityCheckAliasAssetLinking,
    I::dbIntegrityCheckLocsits, I::dbIntegrityCheckUniqueness };

QList<I> instanceTypes(const SRIHealthCheckTypeResults& results)
{
    QList<I> types;
    for (const auto& result : results.results()) {
        types << result->check()->instanceType();
    }
    return types;
}

QList<State> states(const SRIHealthCheckTypeResults& results)
{
    QList<State> list;
    for (const auto& result : results.results()) {
        list << result->state();
    }
    return list;
}

TEST_F(DbIntegrityChecksTest, AnEmptyDatabasePassesAllSevenInCatalogueOrder)
{
    const auto results = runAll();

    EXPECT_EQ(instanceTypes(*results), kCatalogueOrder);
    EXPECT_EQ(states(*results), QList<State>(7, State::passed));
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("[HealthCheck] Health check done")),
        QStringList { QStringLiteral("[HealthCheck] Health check done. All good.") });
}

TEST_F(DbIntegrityChecksTest, AnAliasModelWithoutAssetTypeFailsTheChecksThatSortByType)
{
    // Stored aliases always get the type of their variant; a model from elsewhere may have none.
    const AliasModel typeless({ .name = QStringLiteral("Typeless"),
        .tags = { QStringLiteral("aliasProductionCode=TYPELESS"), QStringLiteral("universe=Sea") },
        .orrinAssetVariantId = 1,
        .assetVariantProductionCode = QStringLiteral("PC-T") });
    // The variant is an ordinary local one, so the missing type of the model is the only thing
    // that can make a check throw here.
    repository->extra.emplace_back(typeless,
        std::make_shared<const LocalAsset>(InstalledVariants::local(
            QStringLiteral("0a000000-0000-4000-8000-000000000001"), 1, QStringLiteral("PC-T"))));

    const auto results = runAll();

    EXPECT_EQ(instanceTypes(*results), kCatalogueOrder);
    for (const auto& result : results->results()) {
        const I type = result->check()->instanceType();
        SCOPED_TRACE(asString(type).toStdString());
        // Only these two have to end with the exception. For the other five the test asks no more
        // than that they did not throw, since the odd alias may well give them ordinary problems.
        if (type == I::dbIntegrityCheckMeta || type == I::dbIntegrityCheckUniqueness) {
            EXPECT_EQ(result->state(), State::exceptionOccuredAndCheckFailed);
            EXPECT_EQ(errorText(result->exception()),
                QStringLiteral("Alias model without asset type: ") + typeless.toString());
        } else {
            EXPECT_NE(result->state(), State::exceptionOccuredAndCheckFailed);
        }
    }
    // The checks ask for the type without a report of their own.
    EXPECT_TRUE(reported.texts().filter(QStringLiteral("Cannot determine asset type")).isEmpty());
}

// The installed content with its record that cannot be read back.
class DbIntegrityChecksOnUnreadableRecord : public sonorell::testing::InstalledContentFixture {
protected:
    void SetUp() override
    {
        sonorell::testing::InstalledContentFixture::SetUp();
        GlobalData::instance().filePaths.contentPath = m_content.path();
        m_parts = std::make_unique<AliasServiceParts>();
        m_dataProvider = std::make_shared<SRHealthCheckDataProvider>(m_parts->repository, m_parts->service,
            m_parts->factory, std::make_shared<LocSitMusicRepository>(DbLocSitMusicDataProvider::instance()));
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse. The path is global and would otherwise reach the next
        // test, and the provider goes before the parts whose repository, service and factory it
        // was given.
        GlobalData::instance().filePaths.contentPath.clear();
        m_dataProvider.reset();
        m_parts.reset();
        sonorell::testing::InstalledContentFixture::TearDown();
    }

    ReportedErrors m_reported;
    std::unique_ptr<AliasServiceParts> m_parts;
    std::shared_ptr<SRHealthCheckDataProvider> m_dataProvider;
};

TEST_F(DbIntegrityChecksOnUnreadableRecord, EveryCheckReadingTheAliasesFailsWithTheErrorAndTheRunCompletes)
{
    SRHealthCheckManager manager;
    registerDatabaseChecks(manager, m_dataProvider);

    const auto results = waitForTask(manager.check(databaseInput()));

    ASSERT_EQ(instanceTypes(*results), kCatalogueOrder);
    QStringList errors;
    for (const auto& result : results->results()) {
        const I type = result->check()->instanceType();
        SCOPED_TRACE(asString(type).toStdString());
        if (type == I::dbIntegrityCheckUnlinkedAlias) {
            // Reads only the aliases without variant, among them "LOC-NOVARIANT".
            EXPECT_EQ(result->state(), State::failed);
            continue;
        }
        EXPECT_EQ(result->state(), State::exceptionOccuredAndCheckFailed);
        errors << errorText(result->exception());
    }
    // Seven checks less the one skipped above leaves six, each with the same text. An error in
    // reading the aliases must therefore reach every check that asks for them, not just the first.
    EXPECT_EQ(
        errors, QStringList(6, QStringLiteral("Stored density \"loud\" of the sound s names no density")));
    EXPECT_EQ(m_reported.capture.messagesContaining(QStringLiteral("[HealthCheck] Health check done")),
        QStringList { QStringLiteral("[HealthCheck] Health check done. Detected issues.") });
}

} // namespace
