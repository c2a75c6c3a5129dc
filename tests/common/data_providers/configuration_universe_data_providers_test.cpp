/*
 * Checks the configuration and universe data providers on one temporary database that holds the
 * tables of both. The providers are built without arguments and work on the database the fixture
 * has registered, so the fixture must exist first. The tests contrast the two: creating a
 * configuration under a stored id is refused, while creating a universe under one replaces it.
 * They also follow the trace lines of the universe provider and check that replacing the universes
 * of a tag happens completely or not at all.
 */
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/models/universe/universe_schema.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/registered_temp_db.h"

#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Class tag in front of the provider's own trace lines. The deletion lines checked below carry
// other tags.
const QString kUniverseTag = QStringLiteral("[C:DbUniverseDataProvider] ");

// The name goes into three fields. With Sea the production code is UNI-Sea, the tag string is
// universe=Sea and the display name is Sea. The tag string is what tag() and replaceByTag work
// from.
Universe universe(const QString& id, std::optional<qint64> orrinAssetVariantId, const QString& name)
{
    return Universe({ .id = UuidValue(id),
        .orrinAssetVariantId = orrinAssetVariantId,
        .productionCode = QStringLiteral("UNI-") + name,
        .tagsAsStrings = QStringList { QStringLiteral("universe=") + name },
        .defaultDisplayName = name });
}

// Keeps the order of the list, so comparing the result checks which universes are stored and in
// what order.
QStringList ids(const std::vector<Universe>& universes)
{
    QStringList result;
    for (const Universe& universe : universes) {
        result << universe.id()->uuid();
    }
    return result;
}

class ConfigurationUniverseDataProvidersTest : public ::testing::Test {
protected:
    // Has to come before the providers that the tests create. Both schema groups are merged
    // because the tests use the two providers side by side.
    RegisteredTempDb temp { mergeSchemaGroups(
        { configurationSchemaConfig(), { UniverseSchema::schema() } }) };
    // Developer mode, so that trace lines reach the file.
    InitialisedLogCapture log { true };
};

// Covers the life of one configuration: create, refused second create, update, and delete.
TEST_F(ConfigurationUniverseDataProvidersTest, ConfigurationCreateRefusesAStoredIdAndUpdateReplacesIt)
{
    DbConfigurationDataProvider provider;
    const ConfigurationAsset stored
        = ConfigurationAsset::defaults().copyWith(QStringLiteral("h-1"), 77, "CFG-1");
    const ConfigurationAsset changed = stored.copyWith(QStringLiteral("h-2"), 78, "CFG-2");
    const QString id = stored.uuid().uuid();
    waitForTask(provider.create(id, stored));

    EXPECT_THROW(waitForTask(provider.create(id, changed)), DbDuplicateKeyException);
    // The refused create must leave the first record as it was.
    EXPECT_EQ(waitForTask(provider.read(id)), stored);

    // The key argument plays no part: the record is found by the id inside the configuration,
    // which copyWith has kept from the stored one.
    waitForTask(provider.update(QStringLiteral("ignored"), changed));
    EXPECT_EQ(waitForTask(provider.read(id)), changed);
    // A list of exactly one shows that the update replaced the record and did not add a second.
    EXPECT_EQ(waitForTask(provider.readAll()), std::vector<ConfigurationAsset> { changed });
    EXPECT_EQ(waitForTask(provider.getOrrinAssetVariantId(78)), changed);

    waitForTask(provider.deleteConfiguration(id));
    // Deleting an id that is already gone is not an error.
    waitForTask(provider.deleteConfiguration(id));
    EXPECT_FALSE(waitForTask(provider.read(id)));
}

TEST_F(ConfigurationUniverseDataProvidersTest, EmptyTablesAndUnknownIdsGiveNothing)
{
    DbConfigurationDataProvider configurations;
    DbUniverseDataProvider universes;
    EXPECT_TRUE(waitForTask(configurations.readAll()).empty());
    EXPECT_TRUE(waitForTask(universes.listAll()).empty());
    EXPECT_FALSE(waitForTask(configurations.getOrrinAssetVariantId(77)));
    EXPECT_FALSE(waitForTask(universes.getByOrrinAssetVariantId(77)));

    waitForTask(configurations.update({}, ConfigurationAsset::defaults().copyWith({}, 77)));
    waitForTask(universes.create({}, universe(QStringLiteral("u-1"), 77, QStringLiteral("Sea"))));
    // The calls above passed in the variant id 77. Asking for 78 shows that a lookup does not
    // simply return whatever the table holds.
    EXPECT_FALSE(waitForTask(configurations.getOrrinAssetVariantId(78)));
    EXPECT_FALSE(waitForTask(universes.getByOrrinAssetVariantId(78)));
    EXPECT_FALSE(waitForTask(configurations.read(QStringLiteral("missing"))));
}

// Stores u-1, u-2 and u-1 again, so the third create is a replacement. The log must show the work
// in the order of the calls.
TEST_F(ConfigurationUniverseDataProvidersTest, UniverseCreateReplacesAStoredIdAndTracesItsWork)
{
    DbUniverseDataProvider provider;
    waitForTask(
        provider.create(QStringLiteral("u-1"), universe(QStringLiteral("u-1"), 7, QStringLiteral("Sea"))));
    waitForTask(
        provider.create(QStringLiteral("u-2"), universe(QStringLiteral("u-2"), std::nullopt, "Moor")));
    waitForTask(
        provider.create(QStringLiteral("u-1"), universe(QStringLiteral("u-1"), 8, QStringLiteral("Sky"))));

    const std::vector<Universe> all = waitForTask(provider.listAll());
    // Two records after three creates, with u-1 still in front although it was written last.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].tag(), QStringLiteral("Sky"));
    EXPECT_EQ(all[1].tag(), QStringLiteral("Moor"));
    const std::optional<Universe> sky = waitForTask(provider.getByOrrinAssetVariantId(8));
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->defaultDisplayName(), QStringLiteral("Sky"));
    // The variant id 7 belonged to the replaced version of u-1, so it must no longer lead
    // anywhere.
    EXPECT_FALSE(waitForTask(provider.getByOrrinAssetVariantId(7)));

    waitForTask(provider.deleteUniverse(QStringLiteral("u-2")));
    waitForTask(provider.deleteUniverse(QStringLiteral("u-2")));
    EXPECT_EQ(waitForTask(provider.listAll()).size(), 1u);

    const QStringList traced = log.messagesContaining(QStringLiteral("Universe"));
    // The eight lines are two from making the provider, three creates, one listing, one deletion
    // and one more listing. The lookups by variant id and the second delete of u-2 add none.
    ASSERT_EQ(traced.size(), 8);
    EXPECT_EQ(traced[0], kUniverseTag + QStringLiteral("create RealmUniverseDataProvider"));
    EXPECT_EQ(traced[1], kUniverseTag + QStringLiteral("open RealmUniverseDataProvider"));
    EXPECT_TRUE(
        traced[2].startsWith(kUniverseTag + QStringLiteral("creating universe: id:u-1 as UniverseSchema{")))
        << traced[2].toStdString();
    EXPECT_TRUE(traced[2].contains(QStringLiteral("\"defaultDisplayName\":\"Sea\"")));
    EXPECT_TRUE(traced[4].contains(QStringLiteral("\"defaultDisplayName\":\"Sky\"")));
    EXPECT_EQ(traced[5], kUniverseTag + QStringLiteral("list all"));
    // The one line of the universe module, without class tag.
    EXPECT_TRUE(traced[6].startsWith(QStringLiteral("[Universe] deleting UniverseSchema{\"id\":\"u-2\"")))
        << traced[6].toStdString();
    EXPECT_EQ(traced[7], kUniverseTag + QStringLiteral("list all"));
}

TEST_F(ConfigurationUniverseDataProvidersTest, ReplaceByTagSwapsTheUniversesOfItsTagAtOnce)
{
    DbUniverseDataProvider provider;
    // The first pair is spelled out to give the list its type, so the others can be plain braces.
    // The variant id is 1 for all three, which the expected deletion lines repeat as AVId:1.
    for (const auto& [id, tag] : { std::pair { "u-1", "Sea" }, { "u-2", "Land" }, { "u-3", "Sea" } }) {
        // The key is left empty because the id inside the universe decides where it is stored.
        waitForTask(provider.create(QString(), universe(QLatin1String(id), 1, QLatin1String(tag))));
    }

    waitForTask(provider.replaceByTag(universe(QStringLiteral("u-4"), 4, QStringLiteral("Sea"))));
    // u-1 and u-3 have the tag Sea and make way for u-4. u-2 has the tag Land and stays.
    EXPECT_EQ(ids(waitForTask(provider.listAll())), (QStringList { "u-2", "u-4" }));
    const QStringList deleted = log.messagesContaining(QStringLiteral("Deleting universe"));
    ASSERT_EQ(deleted.size(), 2);
    for (const QString& line : deleted) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("[Installer] Deleting universe { AVId:1, PC:UNI-Sea")))
            << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral(" with tag Sea"))) << line.toStdString();
    }
    EXPECT_TRUE(deleted[0].contains(QStringLiteral("uuid: u-1")));
    EXPECT_TRUE(deleted[1].contains(QStringLiteral("uuid: u-3")));

    // Without a universe tag nothing else goes.
    waitForTask(provider.replaceByTag(Universe({ .id = UuidValue(QStringLiteral("u-5")),
        .tagsAsStrings = QStringList(),
        .defaultDisplayName = QStringLiteral("Loose"),
        .reportMissingUniverseTag = false })));
    // u-5 has no universe tag, so it is added and none of the stored universes is removed.
    EXPECT_EQ(ids(waitForTask(provider.listAll())), (QStringList { "u-2", "u-4", "u-5" }));

    // The new record cannot be written: the deletions before it are undone as well.
    TempDb::executeBeside(temp.db()->path(),
        "CREATE TRIGGER refuse BEFORE INSERT ON \"UniverseSchema\" BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END");
    // u-6 has the tag Sea, so u-4 would have to go first. The trigger then makes the insert fail.
    EXPECT_ANY_THROW(
        waitForTask(provider.replaceByTag(universe(QStringLiteral("u-6"), 6, QStringLiteral("Sea")))));
    // u-4 is still there, which shows that the deletion and the insert share one transaction.
    EXPECT_EQ(ids(waitForTask(provider.listAll())), (QStringList { "u-2", "u-4", "u-5" }));
    // Still the two lines from the first replacement: the deletion of u-4 that was undone is not
    // reported.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Deleting universe")).size(), 2);
}

} // namespace
