/*
 * Checks how StartupCubit tells a first installation from a later start, using the stored
 * hasInstalledOnce flag and, while that is missing, the contents of the database. Each test has
 * its own preferences file and database, and a listener that collects the published states.
 * Preferences is reached through one shared instance, so the fixture loads it before a test, swaps
 * it while rereading the file and resets it at the end. States reach the listener through the
 * event loop, which is why tests call drainEvents() before they look at delivered().
 */
#include "common/blocs/startup/startup_cubit.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/models/alias/alias_schema.h"
#include "common/models/configuration/configuration_schema.h"
#include "common/models/global_asset/global_asset_schema.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/utils/task_utils.h"
#include "core/startup/db_startup.h"
#include "support/log_capture.h"
#include "support/registered_temp_db.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class StartupCubitTest : public ::testing::Test {
public:
    // What a library holds besides (or instead of) the shipped configuration.
    enum class Content { none, shippedConfiguration, unlinkedAlias, variantAlone };

protected:
    StartupCubitTest() { waitForTask(preferences->load()); }
    // The shared instance outlives the test, so it is reset before the object and the file behind
    // it are destroyed.
    ~StartupCubitTest() override { Preferences::resetInstanceForTesting(); }

    void store(Content content)
    {
        const std::shared_ptr<Db>& database = db.db();
        switch (content) {
        case Content::none:
            break;
        case Content::shippedConfiguration:
            storeShippedConfiguration();
            break;
        // The next two contents lack the configuration record. The check therefore still reports
        // the database as empty, although something has been installed.
        case Content::unlinkedAlias:
            database->write([&] {
                database->addOrReplace(AliasSchema({ .aliasProductionCode = QStringLiteral("ALIAS-1") }));
            });
            break;
        case Content::variantAlone:
            database->write([&] {
                database->add(GlobalAssetSchema(QStringLiteral("g-1"), 7, std::nullopt, std::nullopt,
                    QStringLiteral("p"), QStringLiteral("Asset"), QStringLiteral("Wind"), {}));
            });
            break;
        }
    }

    void storeShippedConfiguration()
    {
        const ConfigurationAsset shipped = ConfigurationAsset::fromJson(
            ConfigurationRepository::readConfigDocument(ConfigurationRepository::kShippedConfigPath));
        // The record is stored under the uuid found in the shipped document itself, so this test
        // data follows the document if its id changes.
        waitForTask(configurations->create(shipped.uuid().uuid(), shipped));
    }

    // The flag as a fresh read of the file sees it.
    std::optional<bool> storedFlag() const
    {
        // A second object reads the file from disk, so a value that was set in memory but never
        // saved would come back as missing. Afterwards the shared instance is reset and the
        // fixture's own object loaded again, because the cubit needs it for later calls.
        Preferences reread(preferences->backingFilePath());
        waitForTask(reread.load());
        std::optional<bool> flag = reread.getBool(QStringLiteral("hasInstalledOnce"));
        Preferences::resetInstanceForTesting();
        waitForTask(preferences->load());
        return flag;
    }

    // Every state delivered to a listener.
    std::vector<StartupState> delivered() { return m_delivered; }

    // The order of these members matters. The folder must exist before the preferences path is
    // made from it, and the database before the cubit. The subscription comes last, so it is
    // destroyed first and its callback cannot touch a list that is already gone.
    QTemporaryDir folder;
    RegisteredTempDb db { DbStartup::latestSchemaList() };
    std::unique_ptr<Preferences> preferences
        = std::make_unique<Preferences>(folder.filePath(QStringLiteral("prefs.json")));
    std::shared_ptr<DbConfigurationDataProvider> configurations
        = std::make_shared<DbConfigurationDataProvider>();
    StartupCubit cubit { configurations, db.db() };
    std::vector<StartupState> m_delivered;
    BlocBase::Subscription subscription
        = cubit.listen([this](const StartupState& state) { m_delivered.push_back(state); });
};

// An empty storedBefore leaves the flag unwritten. storedAfter is a plain bool because a
// successful check is expected to leave a stored value behind in each case.
struct FirstCheckCase {
    const char* name;
    std::optional<bool> storedBefore;
    StartupCubitTest::Content content;
    bool isDbEmpty;
    bool isFirstInstallation;
    bool storedAfter;
};

class StartupCubitFirstCheckTest : public StartupCubitTest,
                                   public ::testing::WithParamInterface<FirstCheckCase> { };

} // namespace

TEST_P(StartupCubitFirstCheckTest, TheDatabaseDecidesOnlyWhileTheFlagIsMissing)
{
    const FirstCheckCase& c = GetParam();
    if (c.storedBefore) {
        waitForTask(preferences->setHasInstalledOnce(*c.storedBefore));
    }
    store(c.content);
    // Before the check the answer is unknown, which is not the same as false.
    EXPECT_EQ(cubit.state().isFirstInstallation(), std::nullopt);

    waitForTask(cubit.checkDatabaseIsEmpty());

    // The arguments are the empty database, the overlay and the first installation, in that order.
    // For UnfinishedFirstInstallation the stored false wins over a filled database: the state is
    // (false, false, true) and the flag stays false.
    EXPECT_EQ(cubit.state(), StartupState(c.isDbEmpty, false, c.isFirstInstallation));
    EXPECT_EQ(storedFlag(), c.storedAfter);
    drainEvents();
    // The whole check publishes one state, so a listener never sees a half-finished answer.
    EXPECT_EQ(delivered(), std::vector<StartupState> { cubit.state() });
}

using Content = StartupCubitTest::Content;
INSTANTIATE_TEST_SUITE_P(Cases, StartupCubitFirstCheckTest,
    ::testing::Values(FirstCheckCase { "FreshMachine", std::nullopt, Content::none, true, true, false },
        FirstCheckCase { "FreshPreferencesFilledDatabase", std::nullopt, Content::shippedConfiguration, false,
            false, true },
        // Content installed without the shipped configuration record counts as installed.
        FirstCheckCase {
            "FreshPreferencesAliasesOnly", std::nullopt, Content::unlinkedAlias, true, false, true },
        FirstCheckCase {
            "FreshPreferencesVariantOnly", std::nullopt, Content::variantAlone, true, false, true },
        FirstCheckCase {
            "UnfinishedFirstInstallation", false, Content::shippedConfiguration, false, true, false },
        FirstCheckCase {
            "UnfinishedFirstInstallationWithAliases", false, Content::unlinkedAlias, true, true, false },
        FirstCheckCase { "InstalledOnceEmptiedDatabase", true, Content::none, true, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupCubitTest, MarkingTheInstallationCompletedEndsTheFirstInstallation)
{
    // A stored false with a filled database is an installation that was begun but not finished.
    // Without the flag the database would decide, and there would be no first installation to end.
    waitForTask(preferences->setHasInstalledOnce(false));
    storeShippedConfiguration();
    waitForTask(cubit.checkDatabaseIsEmpty());
    ASSERT_EQ(cubit.state().isFirstInstallation(), true);

    waitForTask(cubit.markInstallationCompleted());

    EXPECT_EQ(cubit.state(), StartupState(false, false, false));
    EXPECT_EQ(storedFlag(), true);
    // A later start reads the stored flag.
    StartupCubit nextStart(configurations, db.db());
    waitForTask(nextStart.checkDatabaseIsEmpty());
    EXPECT_EQ(nextStart.state().isFirstInstallation(), false);
}

TEST_F(StartupCubitTest, EveryToggleIsPublishedAndTwoRestoreTheOverlayFlag)
{
    cubit.toggleOverlay();
    EXPECT_TRUE(cubit.state().overlayVisible());
    cubit.toggleOverlay();
    // The second toggle leads back to the initial state, yet the listener must get both states,
    // not just the last one.
    EXPECT_EQ(cubit.state(), StartupState());
    drainEvents();
    EXPECT_EQ(
        delivered(), (std::vector<StartupState> { StartupState(false, true, std::nullopt), StartupState() }));
}

TEST_F(StartupCubitTest, FailuresReachTheCallerAndPublishNothing)
{
    QFile broken(folder.filePath(QStringLiteral("broken.srconfig")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // This is well-formed JSON but a list, so the failure comes from its shape and not from the
    // parser.
    broken.write("[1, 2]");
    broken.close();
    StartupCubit brokenConfig(configurations, db.db(), broken.fileName());
    EXPECT_ANY_THROW(waitForTask(brokenConfig.checkDatabaseIsEmpty()));
    StartupCubit missingConfig(configurations, db.db(), folder.filePath(QStringLiteral("missing.srconfig")));
    EXPECT_ANY_THROW(waitForTask(missingConfig.checkDatabaseIsEmpty()));

    // Without the shared instance the check must fail with the message of Preferences itself, so
    // the caller learns the real cause.
    Preferences::resetInstanceForTesting();
    try {
        waitForTask(cubit.checkDatabaseIsEmpty());
        ADD_FAILURE() << "no error without preferences";
    } catch (const std::exception& error) {
        EXPECT_NE(QString::fromUtf8(error.what())
                      .indexOf(QStringLiteral("Preferences instance has not been created yet.")),
            -1)
            << error.what();
    }
    waitForTask(preferences->load());
    // None of the failed checks may leave a flag behind, because the next start would follow it
    // instead of looking at the database.
    EXPECT_FALSE(preferences->hasInstalledOnceExists());
    EXPECT_EQ(brokenConfig.state(), StartupState());
    EXPECT_EQ(cubit.state(), StartupState());
    drainEvents();
    EXPECT_TRUE(delivered().empty());
}
