/*
 * Exercises the preset repository against a real database and a real folder, since a preset may
 * have a record, a file or both. Tests set up state either through the repository, which writes
 * both stores and its list, or by storing a record alone, which the list does not learn of until a
 * load. They then compare four things after a call: record, file, the held list and what was
 * published. Publications arrive through the event loop, so drainEvents() has to run before they
 * are counted. Failures are provoked by putting a folder where a file belongs, which shows how far
 * an operation got before it stopped.
 */
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "common/persistence/db.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/published_values.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Pads the number with zeros to twelve digits: 2 gives an id ending in 000000000002. The id
// doubles as record key and file name, so equal numbers mean the same preset.
QString presetId(int n)
{
    return QStringLiteral("00000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A preset of a universe (none: without universe tag) and a category.
PresetData presetData(int n, const QString& name, std::optional<QString> universe = QStringLiteral("Sea"),
    const QString& category = QStringLiteral("User"), std::vector<SpecialConfigRef> specials = {})
{
    QStringList tags { QStringLiteral("category=") + category };
    // An absent universe adds no tag at all, which differs from a tag with an empty value.
    if (universe) {
        tags << QStringLiteral("universe=") + *universe;
    }
    return PresetData({ .id = UuidValue(presetId(n)),
        .defaultDisplayName = name,
        .specials = std::move(specials),
        .tags = tags });
}

// The tag text must have the same "universe=" form that presetData() writes, as the two are
// matched when presets are loaded.
Universe universe(const QString& tag)
{
    return Universe({ .id = UuidValue(QStringLiteral("u-") + tag),
        .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
        .defaultDisplayName = tag });
}

// Keeps the list order, so comparing names also checks which preset comes first.
QStringList namesOf(const PresetList& presets)
{
    QStringList names;
    for (const Preset& preset : presets) {
        names << preset.data().defaultDisplayName();
    }
    return names;
}

// What a special list holds, in order: "winCombat:CODE".
QStringList specialsOf(const PresetData& data)
{
    QStringList texts;
    for (const SpecialConfigRef& special : data.specials()) {
        texts << specialTypeName(special->type()) + QLatin1Char(':') + special->aliasProductionCode();
    }
    return texts;
}

// The two specials the migration is expected to give, written in the form specialsOf() produces
// and in stored order.
const QStringList kDefaultSpecials { "winCombat:XLNV02-A1", "loseCombat:RWKC05-A1" };

// A real encrypted database with the preset types, a real presets folder and the repository over
// both, as the root provider makes it.
class PresetMetadataRepositoryTest : public ::testing::Test {
protected:
    PresetMetadataRepositoryTest()
    {
        // The database is registered before the provider is built, because the provider gets no
        // database argument of its own.
        ServiceLocator::instance().registerSingleton<Db>(
            std::shared_ptr<Db>(Db::open(temp.config(presetDataSchemaConfig()))));
        database = std::make_shared<DbPresetDataDataprovider>();
        repository = std::make_unique<PresetMetadataRepository>(database,
            std::make_shared<DocumentPresetDataDataProvider>(
                std::make_shared<UserPresetFileManager>(presetsPath())));
    }
    // The destructor body runs before the members are destroyed, so the locator is reset while the
    // temporary database and folder still exist, and the next test can register its own database.
    ~PresetMetadataRepositoryTest() override { ServiceLocator::resetForTesting(); }

    QString presetsPath() const { return folder.filePath(QStringLiteral("presets")); }
    QString fileOf(int n) const
    {
        return presetsPath() + QLatin1Char('/') + presetId(n) + QStringLiteral(".srpreset");
    }
    // A factory preset, as content installs it: a record and no file.
    void storeRecord(const PresetData& data) { waitForTask(database->create(data.uuid().uuid(), data)); }
    // Reads the database directly and not the repository's list, so a test can tell the two apart.
    std::optional<PresetData> record(int n) { return waitForTask(database->read(presetId(n))); }
    std::optional<PresetData> file(int n) const
    {
        QFile file(fileOf(n));
        // Opening fails for a missing file and also for a folder made by blockFile(); both count
        // as no file.
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return PresetData::fromJson(parseJson(file.readAll()));
    }
    // A folder where the preset's file would be: writing or deleting the file fails.
    void blockFile(int n) const { ASSERT_TRUE(QDir().mkpath(fileOf(n))); }
    // Goes through the repository, so it writes record and file and changes the list, unlike
    // storeRecord().
    void add(const PresetData& data) { waitForTask(repository->addPreset(Preset(data))); }

    // The folder and the database are declared before the provider and repository: members are
    // destroyed in reverse order, so the users go first.
    QTemporaryDir folder;
    TempDb temp;
    InitialisedLogCapture log { true };
    std::shared_ptr<DbPresetDataDataprovider> database;
    std::unique_ptr<PresetMetadataRepository> repository;
};

} // namespace

TEST_F(PresetMetadataRepositoryTest, EachUniverseListsOnlyThePresetsTaggedWithIt)
{
    storeRecord(presetData(1, "Sea 1"));
    storeRecord(presetData(2, "City 1", QStringLiteral("City")));
    storeRecord(presetData(3, "Untagged", std::nullopt));
    storeRecord(presetData(4, "Sea 2"));
    storeRecord(presetData(5, "City 2", QStringLiteral("City")));
    // The subscription is made after the records are stored and is shared by the cases below.
    PublishedValues<PresetList> published(*repository);

    const struct {
        Universe universe;
        QStringList names;
    } cases[] = {
        { universe(QStringLiteral("Sea")), { "Sea 1", "Sea 2" } },
        { universe(QStringLiteral("City")), { "City 1", "City 2" } },
        { universe(QStringLiteral("Desert")), {} },
        // Without universe tag of its own, a universe does not take the untagged preset.
        { Universe({ .id = UuidValue(QStringLiteral("u-none")),
              .tagsAsStrings = QStringList {},
              .reportMissingUniverseTag = false }),
            {} },
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.universe.defaultDisplayName().value_or("no tag").toStdString());
        // Cleared for each case, so the count of one further down belongs to this load alone.
        published.values.clear();
        const std::shared_ptr<const PresetList> loaded
            = waitForTask(repository->loadPresets(expected.universe));
        // This compares addresses: the load returns the list object that the repository holds.
        EXPECT_EQ(loaded, repository->presets());
        EXPECT_EQ(namesOf(*loaded), expected.names);
        for (const Preset& preset : *loaded) {
            // Loading for a universe also attaches that universe to the presets it lists. The
            // assertion guards the dereference on the next line.
            ASSERT_TRUE(preset.storedUniverse());
            EXPECT_EQ(preset.storedUniverse()->id(), expected.universe.id());
        }
        // Publishing only queues the value, so without this the vector would still be empty.
        drainEvents();
        ASSERT_EQ(published.values.size(), 1u);
        EXPECT_EQ(published.values[0], loaded);
    }
    // Loading without a universe filter gives five presets, the untagged one included.
    EXPECT_EQ(waitForTask(repository->loadAllPresets()).size(), 5u);
}

TEST_F(PresetMetadataRepositoryTest, ExistsWidensTheListToEveryStoredPresetWithoutPublishing)
{
    storeRecord(presetData(1, "Sea 1"));
    storeRecord(presetData(2, "City 1", QStringLiteral("City")));
    const std::shared_ptr<const PresetList> list = waitForTask(repository->loadPresets(universe("Sea")));
    // Subscribed after the load, whose own publication therefore does not reach this listener,
    // even if it is still queued.
    PublishedValues<PresetList> published(*repository);

    EXPECT_TRUE(waitForTask(repository->exists(presetId(2))));
    // Id 9 was never stored, so the answer is false even after the list has been widened.
    EXPECT_FALSE(waitForTask(repository->exists(presetId(9))));
    // The same list object, now holding both universes' presets, none given a universe.
    EXPECT_EQ(namesOf(*list), (QStringList { "Sea 1", "City 1" }));
    // The list was loaded for Sea, but refilling it dropped the universe that the load had
    // attached.
    EXPECT_FALSE(list->at(0).storedUniverse());
    const std::optional<Preset> found = waitForTask(repository->find(presetId(2)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->data().defaultDisplayName(), QStringLiteral("City 1"));
    drainEvents();
    EXPECT_TRUE(published.values.empty());
    // One message per exists() call. The find() call logs its own text and does not add a third.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("exists check id:")).size(), 2);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("find by id:")),
        QStringList { QStringLiteral("[Preset] find by id:{") + presetId(2) + QLatin1Char('}') });
}

TEST_F(PresetMetadataRepositoryTest, AnAddedPresetHasRecordAndFileAndComesFirst)
{
    add(presetData(1, "First"));
    // Subscribed after the first preset, so the single publication expected below is that of the
    // second.
    PublishedValues<PresetList> published(*repository);
    add(presetData(2, "Second").copyWith({ .aliasProductionCode = QStringLiteral("PRE-2") }));

    // A new preset goes to the front, hence the second one is listed before the first.
    EXPECT_EQ(namesOf(*repository->presets()), (QStringList { "Second", "First" }));
    ASSERT_TRUE(record(2));
    ASSERT_TRUE(file(2));
    EXPECT_EQ(file(2)->defaultDisplayName(), QStringLiteral("Second"));
    drainEvents();
    ASSERT_EQ(published.values.size(), 1u);
    // In this message an unset value is written as null, and the record id stands after "AV:".
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Added preset.")).last(),
        QStringLiteral(
            "[Preset] Added preset. AliasPC:PRE-2, AVId:null, AliasName:null, DisplayName:Second, AV:")
            + presetId(2));

    // The file cannot be written: the record stays, the list does not change.
    blockFile(3);
    // Caught by hand because the test looks at the data the exception carries. ADD_FAILURE() is
    // reached only when add() returns normally.
    try {
        add(presetData(3, "Third"));
        ADD_FAILURE() << "no error";
    } catch (const SRWrappedException& error) {
        // Here an unset alias appears as empty brackets, not as the null of the log message.
        EXPECT_EQ(error.data(), QVariant(QStringLiteral("Alias=[], DisplayName=[Third]")));
    }
    // The record is written before the file and is not taken back when the file fails.
    EXPECT_TRUE(record(3));
    EXPECT_EQ(namesOf(*repository->presets()), (QStringList { "Second", "First" }));
    drainEvents();
    EXPECT_EQ(published.values.size(), 1u);
}

TEST_F(PresetMetadataRepositoryTest, AnEditRewritesOnlyAnExistingFileAndMovesThePresetFirst)
{
    add(presetData(1, "User"));
    // Stored as a record alone, so this preset has no file that an edit could rewrite.
    storeRecord(presetData(2, "Factory", QStringLiteral("Sea"), QStringLiteral("Factory")));
    // The stored record is unknown to the list until this load, which also gives the starting
    // order User, Factory.
    waitForTask(repository->loadPresets(universe("Sea")));
    ASSERT_EQ(namesOf(*repository->presets()), (QStringList { "User", "Factory" }));
    PublishedValues<PresetList> published(*repository);

    waitForTask(
        repository->editPreset(Preset(presetData(2, "Factory renamed", QStringLiteral("Sea"), "Factory"))));
    EXPECT_EQ(record(2)->defaultDisplayName(), QStringLiteral("Factory renamed"));
    // Editing a preset without a file must not create one.
    EXPECT_FALSE(QFile::exists(fileOf(2)));
    EXPECT_EQ(namesOf(*repository->presets()), (QStringList { "Factory renamed", "User" }));

    // User was second after the previous edit. Its own edit rewrites both stores and brings it
    // back to the front.
    waitForTask(repository->editPreset(Preset(presetData(1, "User renamed"))));
    EXPECT_EQ(record(1)->defaultDisplayName(), QStringLiteral("User renamed"));
    EXPECT_EQ(file(1)->defaultDisplayName(), QStringLiteral("User renamed"));
    EXPECT_EQ(namesOf(*repository->presets()), (QStringList { "User renamed", "Factory renamed" }));
    drainEvents();
    // Two edits, two publications. The number stays at two after the scene edits below.
    EXPECT_EQ(published.values.size(), 2u);

    // A scene edit reaches the file only, and nobody hears of it.
    waitForTask(repository->editPresetScene(
        Preset(presetData(2, "Factory scenes", QStringLiteral("Sea"), "Factory"))));
    // The scene edits run in the order 2, 1. Both move their preset to the front, so the list ends
    // as 1, 2.
    waitForTask(repository->editPresetScene(Preset(presetData(1, "User scenes"))));
    EXPECT_EQ(file(1)->defaultDisplayName(), QStringLiteral("User scenes"));
    // The record still has the name from the full edit, while file and list already have the new
    // one.
    EXPECT_EQ(record(1)->defaultDisplayName(), QStringLiteral("User renamed"));
    EXPECT_FALSE(QFile::exists(fileOf(2)));
    EXPECT_EQ(namesOf(*repository->presets()), (QStringList { "User scenes", "Factory scenes" }));
    drainEvents();
    EXPECT_EQ(published.values.size(), 2u);
}

TEST_F(PresetMetadataRepositoryTest, FailedEditsAndDeletesLeaveTheList)
{
    add(presetData(1, "Kept"));
    add(presetData(2, "Blocked"));
    PublishedValues<PresetList> published(*repository);

    // No record to read back.
    EXPECT_THROW(waitForTask(repository->editPreset(Preset(presetData(3, "Ghost")))), SRException);
    // An edit does not create a missing record.
    EXPECT_FALSE(record(3));
    const QStringList editErrors = log.messagesContaining(QStringLiteral("editedPreset"));
    ASSERT_EQ(editErrors.size(), 1);
    EXPECT_TRUE(editErrors[0].startsWith(QStringLiteral("[Preset] editedPreset: ")));
    EXPECT_TRUE(editErrors[0].endsWith(QStringLiteral("; Alias=[], DisplayName=[Ghost]")));

    // Not in the list: nothing is deleted.
    storeRecord(presetData(4, "Elsewhere", QStringLiteral("City")));
    EXPECT_THROW(waitForTask(repository->deletePreset(presetId(4))), SRException);
    EXPECT_TRUE(record(4));
    // The delete error is logged under the tag SelectionManager, whereas the edit error above has
    // the tag Preset.
    EXPECT_TRUE(
        log.messagesContaining(QStringLiteral("deletePreset ")).last().startsWith("[SelectionManager] "));
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("deletePreset "))
                    .last()
                    .endsWith(QStringLiteral(" PresetId=[") + presetId(4) + QLatin1Char(']')));

    // The record goes, the file cannot: the preset stays listed.
    QFile::remove(fileOf(2));
    blockFile(2);
    EXPECT_ANY_THROW(waitForTask(repository->deletePreset(presetId(2))));
    EXPECT_FALSE(record(2));
    // The record is deleted before the file. When the file step fails, the list is left as it was,
    // so it names a preset whose record is gone.
    EXPECT_EQ(namesOf(*repository->presets()), (QStringList { "Blocked", "Kept" }));
    drainEvents();
    // Checked before the successful delete, so it covers the failed edit and both failed deletes.
    EXPECT_TRUE(published.values.empty());

    waitForTask(repository->deletePreset(presetId(1)));
    EXPECT_FALSE(record(1));
    EXPECT_FALSE(QFile::exists(fileOf(1)));
    EXPECT_EQ(namesOf(*repository->presets()), QStringList { "Blocked" });
    drainEvents();
    EXPECT_EQ(published.values.size(), 1u);
    EXPECT_FALSE(waitForTask(repository->getPresetData(presetId(1))));
    // Preset 4 was never in the list, yet its data is found.
    EXPECT_EQ(waitForTask(repository->getPresetData(presetId(4)))->defaultDisplayName(),
        QStringLiteral("Elsewhere"));
}

// Four presets cover the branches: 1 has record and file, 2 already has a special, 3 has a blocked
// file and 4 has a record alone. Presets 1 and 4 are migrated, 3 fails and 2 is left alone.
TEST_F(PresetMetadataRepositoryTest, MigrationGivesDefaultSpecialsAndGoesOnAfterAFailure)
{
    const std::vector<SpecialConfigRef> own { std::make_shared<const SpecialConfig>(
        "WIN-9", SpecialType::winCombat) };
    // Added through the repository, so that the migration has a file to rewrite as well as a
    // record.
    add(presetData(1, "User"));
    storeRecord(presetData(2, "Own specials", QStringLiteral("Sea"), "User", own));
    add(presetData(3, "Blocked"));
    storeRecord(presetData(4, "Factory", QStringLiteral("Sea"), "Factory"));
    QFile::remove(fileOf(3));
    blockFile(3);
    PublishedValues<PresetList> published(*repository);
    // A copy, because presets() points to the list the repository holds, which could change under
    // the comparison.
    const PresetList listBefore = *repository->presets();

    waitForTask(repository->migrateWinLoseMusic());

    EXPECT_EQ(specialsOf(*record(1)), kDefaultSpecials);
    EXPECT_EQ(specialsOf(*file(1)), kDefaultSpecials);
    // One special of its own is enough to be skipped: no loseCombat entry is added beside it.
    EXPECT_EQ(specialsOf(*record(2)), QStringList { "winCombat:WIN-9" });
    // The failing preset's record was written before its file failed.
    EXPECT_EQ(specialsOf(*record(3)), kDefaultSpecials);
    // Preset 4 is stored after the failing one and still gets its specials.
    EXPECT_EQ(specialsOf(*record(4)), kDefaultSpecials);
    EXPECT_FALSE(QFile::exists(fileOf(4)));

    // Presets 1, 3 and 4 are announced. Preset 2 is skipped without this message, and the closing
    // line counts it neither as migrated nor as failed.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Migrating win/lose specials")).size(), 3);
    const QStringList failures = log.messagesContaining(QStringLiteral("Migration failed"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("[Preset] Migration failed for presetId=[")
        + presetId(3) + QStringLiteral(", Blocked] -> ")));
    EXPECT_EQ(log.messagesContaining(QStringLiteral("migrateWinLoseMusic finished")),
        QStringList { QStringLiteral("[Preset] migrateWinLoseMusic finished (migrated=2, failed=1)") });
    EXPECT_EQ(namesOf(*repository->presets()), namesOf(listBefore));
    // The front entry is Blocked, added last. Its record now has two specials, but the listed
    // object still has none.
    EXPECT_TRUE(specialsOf(repository->presets()->front().data()).isEmpty());
    drainEvents();
    EXPECT_TRUE(published.values.empty());
}
