/*
 * Drives the universe and configuration repositories over a real database and checks what they
 * return, what they publish and what they log. The configuration tests move between stored
 * records, the shipped default.srconfig and the process-wide music lengths, which load overwrites
 * as a side effect. Those lengths and the service locator are shared by the whole process, so the
 * fixture puts both back after each test. Published values arrive through the event queue, which
 * is why drainEvents comes before the checks on them.
 */
#include "common/constants/defaults.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/models/universe/universe_schema.h"
#include "common/persistence/db.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/utils/task_utils.h"
#include "common/repositories/published_values.h"
#include "support/log_capture.h"
#include "support/temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The id of the shipped default.srconfig.
const QString kShippedId = QStringLiteral("c3f4670e-f7b4-11f1-b85a-02fc00000001");

Universe universe(const QString& id, const QString& name)
{
    return Universe({ .id = UuidValue(id),
        .tagsAsStrings = QStringList { QStringLiteral("universe=") + name },
        .defaultDisplayName = name });
}

// Playback and target curves come from the built-in defaults, so two stored records differ only in
// id, lengths and hash. A record without a hash counts as the user's own, one with a hash as
// installed from content.
ConfigurationAsset stored(const QString& id, std::optional<qint64> historyLength,
    std::optional<qint64> playlistLength, std::optional<QString> hash = std::nullopt)
{
    const ConfigurationAsset defaults = ConfigurationAsset::defaults();
    return ConfigurationAsset({ .id = UuidValue(id),
        .playback = defaults.playback(),
        .targetCurves = defaults.targetCurves(),
        .musicHistoryLength = historyLength,
        .playlistLength = playlistLength,
        .orrinAssetVariantHash = std::move(hash) });
}

class UniverseConfigurationRepositoriesTest : public ::testing::Test {
protected:
    UniverseConfigurationRepositoriesTest()
    {
        // The list has to be complete before Db::open, which receives its schemas through the
        // config; both providers work on this one database.
        DbSchemaList schemas = configurationSchemaConfig();
        schemas.push_back(UniverseSchema::schema());
        ServiceLocator::instance().registerSingleton<Db>(std::shared_ptr<Db>(Db::open(temp.config(schemas))));
        configurations = std::make_shared<DbConfigurationDataProvider>();
        universes = std::make_shared<DbUniverseDataProvider>();
    }
    ~UniverseConfigurationRepositoriesTest() override
    {
        // saved was copied while the fixture was being built, before a test body could run.
        // Without writing it back, a length such as the 7 loaded below would leak into the tests
        // that follow.
        musicPlaylistValues() = saved;
        ServiceLocator::resetForTesting();
    }

    std::vector<ConfigurationAsset> storedConfigurations() { return waitForTask(configurations->readAll()); }
    QStringList configLines() const { return log.messagesContaining(QStringLiteral("[Config] SRConfig: ")); }

    TempDb temp;
    // Developer mode, so that trace lines reach the file.
    InitialisedLogCapture log { true };
    const MusicPlaylistValues saved = musicPlaylistValues();
    std::shared_ptr<DbConfigurationDataProvider> configurations;
    std::shared_ptr<DbUniverseDataProvider> universes;
};

} // namespace

TEST_F(UniverseConfigurationRepositoriesTest, AUniverseIsGoneAfterItsDelete)
{
    waitForTask(universes->create({}, universe(QStringLiteral("u-sea"), QStringLiteral("Sea"))));
    waitForTask(universes->create({}, universe(QStringLiteral("u-city"), QStringLiteral("City"))));
    UniverseRepository repository(universes);
    PublishedValues<UniverseList> published(repository);

    const std::shared_ptr<const UniverseList> loaded = waitForTask(repository.loadAll());
    ASSERT_EQ(loaded->size(), 2u);
    EXPECT_EQ(loaded, repository.universes());
    const std::optional<Universe> sea = waitForTask(repository.find(QStringLiteral("u-sea")));
    ASSERT_TRUE(sea);
    EXPECT_EQ(sea->tag(), QStringLiteral("Sea"));

    waitForTask(repository.deleteUniverse(QStringLiteral("u-sea")));
    EXPECT_FALSE(waitForTask(repository.find(QStringLiteral("u-sea"))));
    ASSERT_EQ(repository.universes()->size(), 1u);
    EXPECT_EQ(repository.universes()->front().tag(), QStringLiteral("City"));
    // Asks the provider directly, past the repository, to show that the delete reached the
    // database and not just the list in memory.
    EXPECT_EQ(waitForTask(universes->listAll()).size(), 1u);
    // The old list is replaced, not changed: what the first load gave stays as it was.
    EXPECT_EQ(loaded->size(), 2u);

    drainEvents();
    // One publication for the load and one for the delete; the two calls of find add none.
    ASSERT_EQ(published.values.size(), 2u);
    EXPECT_EQ(published.values[1], repository.universes());
    // The expected lines hold {id} literally, so the id that was asked for does not appear in the
    // captured message.
    const QRegularExpression ownLines(QStringLiteral("^\\[Universe\\] (load|find|delete universe)"));
    EXPECT_EQ(log.messages().filter(ownLines),
        (QStringList { "[Universe] load all", "[Universe] loaded:2", "[Universe] find by id:{id}",
            "[Universe] delete universe with id:{id}", "[Universe] find by id:{id}" }));
}

TEST_F(UniverseConfigurationRepositoriesTest, LoadStoresTheShippedConfigurationOnceAndThenReadsItBack)
{
    ConfigurationRepository first(configurations);
    PublishedValues<ConfigurationAsset> published(first);
    // Before any load the built-in defaults hold, and nothing is published.
    EXPECT_NE(first.configuration()->uuid().uuid(), kShippedId);
    drainEvents();
    EXPECT_TRUE(published.values.empty());

    const std::shared_ptr<const ConfigurationAsset> created = waitForTask(first.load());
    EXPECT_EQ(created->uuid().uuid(), kShippedId);
    EXPECT_EQ(created, first.configuration());
    EXPECT_EQ(storedConfigurations(), std::vector<ConfigurationAsset> { *created });
    drainEvents();
    ASSERT_EQ(published.values.size(), 1u);
    EXPECT_EQ(published.values[0], created);
    const QStringList lines = configLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"id\":\"") + kShippedId)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("[Config] SRConfig: Created config from bundle default.srconfig"));

    // A new repository over the same provider has nothing in memory and must find the stored
    // record. The contents are compared, not the pointers, and the count of 1 shows that the
    // shipped file was not stored a second time.
    ConfigurationRepository second(configurations);
    EXPECT_EQ(*waitForTask(second.load()), *created);
    EXPECT_EQ(storedConfigurations().size(), 1u);
    EXPECT_EQ(configLines().last(), QStringLiteral("[Config] SRConfig: Loaded config from database"));
}

TEST_F(UniverseConfigurationRepositoriesTest, OnlyLengthsAbove0ReplaceTheProcessWideOnes)
{
    // 11 and 12 differ from all stored lengths, so each check tells which source won. The newest
    // record has 0 and 7: 0 is not above 0 and leaves 11 alone, while 7 replaces 12. The 30 and 40
    // of the older record must not appear, as only the newest one is used.
    musicPlaylistValues().musicHistoryLength = 11;
    musicPlaylistValues().playlistLength = 12;
    waitForTask(configurations->create({}, stored(QStringLiteral("older"), 30, 40)));
    waitForTask(configurations->create({}, stored(QStringLiteral("newest"), 0, 7)));

    ConfigurationRepository repository(configurations);
    EXPECT_EQ(waitForTask(repository.load())->uuid().uuid(), QStringLiteral("newest"));
    EXPECT_EQ(musicPlaylistValues().musicHistoryLength, 11);
    EXPECT_EQ(musicPlaylistValues().playlistLength, 7);

    waitForTask(configurations->deleteConfiguration(QStringLiteral("newest")));
    waitForTask(configurations->create({}, stored(QStringLiteral("newest"), std::nullopt, -1)));
    // Neither a missing length nor -1 is taken. The playlist length stays at the 7 of the first
    // load and does not return to 12: a refused value keeps whatever holds at that moment.
    waitForTask(repository.load());
    EXPECT_EQ(musicPlaylistValues().musicHistoryLength, 11);
    EXPECT_EQ(musicPlaylistValues().playlistLength, 7);
}

TEST_F(UniverseConfigurationRepositoriesTest, TheShippedConfigurationReplacesOnlyOneThatDidNotComeFromContent)
{
    const ConfigurationAsset installed = stored(QStringLiteral("installed"), 9, 9, QStringLiteral("hash-1"));
    waitForTask(configurations->create({}, installed));
    ConfigurationRepository repository(configurations);
    PublishedValues<ConfigurationAsset> published(repository);
    const std::shared_ptr<const ConfigurationAsset> before = repository.configuration();

    waitForTask(repository.applyConfigDefaultConfigIfAllowed());
    drainEvents();
    EXPECT_TRUE(published.values.empty());
    EXPECT_EQ(repository.configuration(), before);
    EXPECT_EQ(storedConfigurations(), std::vector<ConfigurationAsset> { installed });
    EXPECT_EQ(configLines(),
        QStringList {
            QStringLiteral("[Config] SRConfig: Skip default.srconfig user meta asset already applied") });

    // A stored configuration of the user's own: the shipped one is added beside it and taken.
    waitForTask(configurations->update({}, stored(QStringLiteral("installed"), 9, 9)));
    // The id and the lengths are as before and only the hash is gone, so that alone turns the skip
    // into an apply.
    waitForTask(repository.applyConfigDefaultConfigIfAllowed());
    drainEvents();
    ASSERT_EQ(published.values.size(), 1u);
    EXPECT_EQ(published.values[0]->uuid().uuid(), kShippedId);
    EXPECT_EQ(repository.configuration(), published.values[0]);
    const std::vector<ConfigurationAsset> after = storedConfigurations();
    // Only the current configuration is replaced: the earlier record stays in the database and the
    // shipped one follows it in the list.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1], *published.values[0]);
    EXPECT_TRUE(configLines().contains(
        QStringLiteral("[Config] SRConfig: Applying default.srconfig after app update")));
}

TEST_F(UniverseConfigurationRepositoriesTest, AMalformedShippedFileFailsAndLeavesTheCurrentConfiguration)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("default.srconfig"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is well-formed JSON with an array under config, so a plain syntax check would let it
    // pass.
    file.write(R"({"config": []})");
    // Closing writes out the buffered text, so the repositories below read the complete file.
    file.close();

    // With an empty database both calls have to turn to the shipped file, once malformed and once
    // absent. Each failure must reach the caller before anything is stored, which also leaves the
    // database empty for the second pass.
    for (const QString& shipped : { path, folder.filePath(QStringLiteral("missing.srconfig")) }) {
        ConfigurationRepository repository(configurations, shipped);
        const std::shared_ptr<const ConfigurationAsset> before = repository.configuration();
        EXPECT_ANY_THROW(waitForTask(repository.load()));
        EXPECT_ANY_THROW(waitForTask(repository.applyConfigDefaultConfigIfAllowed()));
        EXPECT_EQ(repository.configuration(), before);
        EXPECT_TRUE(storedConfigurations().empty());
    }
}
