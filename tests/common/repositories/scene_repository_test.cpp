/*
 * Tests the ordered scene list of one preset and its way back into the preset's record. A change
 * alters the held list in place, renumbers it from 1 and completes before the record is written.
 * That write runs detached in the event loop, so tests look at the record once before and once
 * after drainEvents(). A failed write therefore cannot reach the caller and goes to the detached
 * error sink. A preset normally has to be loaded first, because its record is where the scenes are
 * written.
 */
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/exception_handling/base_exception.h"
#include "common/persistence/db.h"
#include "common/repositories/published_values.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

const QString kPresetId = QStringLiteral("00000000-0000-1000-8000-00000000000a");

// A scene named by its letter, with an id and a time of its own.
SceneConfigRef scene(char letter, int listPosition)
{
    // Turns the letter into a number: A is 1, D is 4. That number ends the id and is added to the
    // time in microseconds, so scenes differ in both.
    const int n = letter - 'A' + 1;
    return std::make_shared<const SceneConfig>(
        UuidValue(QStringLiteral("5c000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))),
        QString(QLatin1Char(letter)), listPosition,
        Parameters({ .situation = QStringLiteral("relaxed"), .mood = QStringLiteral("neutral") }),
        MicroDateTime::fromMicrosecondsSinceEpoch(1'714'557'600'000'000LL + n, true));
}

// The same preset id each time, so a test has one record whose scenes it can follow.
PresetData presetWith(std::vector<SceneConfigRef> scenes)
{
    return PresetData({ .id = UuidValue(kPresetId),
        .defaultDisplayName = QStringLiteral("Harbour"),
        .scenes = std::move(scenes),
        .tags = { QStringLiteral("universe=Sea") } });
}

// "A1 B2 C3": each scene's name and position, in list order.
QString layout(const SceneList& scenes)
{
    QStringList parts;
    for (const SceneConfigRef& kept : scenes) {
        parts << kept->name() + QString::number(kept->listPosition());
    }
    return parts.join(QLatin1Char(' '));
}

class SceneRepositoryTest : public ::testing::Test {
protected:
    SceneRepositoryTest()
    {
        // Registered before the provider is created, as the provider is given no database
        // directly.
        ServiceLocator::instance().registerSingleton<Db>(
            std::shared_ptr<Db>(Db::open(temp.config(presetDataSchemaConfig()))));
        database = std::make_shared<DbPresetDataDataprovider>();
    }
    ~SceneRepositoryTest() override
    {
        // A test's sink refers to that test's local variables, so it is removed before anything
        // else is torn down.
        setDetachedErrorSink({});
        ServiceLocator::resetForTesting();
    }

    // The preset's record with these scenes, and a repository that has loaded it.
    std::unique_ptr<SceneRepository> loaded(std::vector<SceneConfigRef> scenes)
    {
        // The same data is stored and then loaded, so record and repository start out equal.
        const PresetData data = presetWith(std::move(scenes));
        waitForTask(database->create(kPresetId, data));
        auto repository = std::make_unique<SceneRepository>(database);
        waitForTask(repository->load(Preset(data)));
        return repository;
    }
    // Reads from the database and not from the repository, which may already be ahead of it.
    QString storedLayout() { return layout(waitForTask(database->read(kPresetId))->scenes()); }

    TempDb temp;
    InitialisedLogCapture log;
    std::shared_ptr<DbPresetDataDataprovider> database;
};

} // namespace

TEST_F(SceneRepositoryTest, ChangesRenumberPublishAndThenReachTheRecord)
{
    using Change = std::function<void(SceneRepository&, const SceneList&)>;
    // The stored positions 7, 3 and 9 are neither sorted nor dense on purpose: list order counts,
    // and a change renumbers it. Moving index 0 to 3 turns A, B, C into B1 C2 A3, and a target of
    // 10 also means the end.
    const struct {
        const char* name;
        std::vector<SceneConfigRef> stored;
        Change change;
        const char* layout;
    } cases[] = {
        { "create on empty", {},
            [](SceneRepository& r, const SceneList&) { waitForTask(r.create(scene('D', 0))); }, "D1" },
        { "create on three", { scene('A', 7), scene('B', 3), scene('C', 9) },
            [](SceneRepository& r, const SceneList&) {
                // The new scene is given position 0, but the one returned is the list's own last
                // object, with its final position 4.
                const SceneConfigRef created = waitForTask(r.create(scene('D', 0)));
                EXPECT_EQ(created->listPosition(), 4);
                EXPECT_EQ(created, r.scenes()->back());
            },
            "A1 B2 C3 D4" },
        { "delete the middle one", { scene('A', 7), scene('B', 3), scene('C', 9) },
            [](SceneRepository& r, const SceneList& s) { waitForTask(r.deleteScene(s[1])); }, "A1 C2" },
        { "reOrder 0 to 3", { scene('A', 7), scene('B', 3), scene('C', 9) },
            [](SceneRepository& r, const SceneList& s) { waitForTask(r.reOrder(s[0], 0, 3)); }, "B1 C2 A3" },
        { "reOrder 2 to 0", { scene('A', 7), scene('B', 3), scene('C', 9) },
            [](SceneRepository& r, const SceneList& s) { waitForTask(r.reOrder(s[2], 2, 0)); }, "C1 A2 B3" },
        { "reOrder 1 to 10", { scene('A', 7), scene('B', 3), scene('C', 9) },
            [](SceneRepository& r, const SceneList& s) { waitForTask(r.reOrder(s[1], 1, 10)); }, "A1 C2 B3" },
        { "update keeps the place", { scene('A', 7), scene('B', 3), scene('C', 9) },
            [](SceneRepository& r, const SceneList& s) {
                // The copy asks for position 99, which is ignored: the scene is found by its id
                // and keeps second place as E2.
                waitForTask(
                    r.update(std::make_shared<const SceneConfig>(s[1]->copyWith(99, QStringLiteral("E")))));
            },
            "A1 E2 C3" },
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.name);
        const std::unique_ptr<SceneRepository> repository = loaded(expected.stored);
        // Points to the live list, fetched before the change. It must show the result afterwards,
        // which proves the list is altered and not replaced.
        const std::shared_ptr<const SceneList> kept = repository->scenes();
        // A copy of the starting state, needed because the live list is about to change.
        const SceneList before = *kept;
        PublishedValues<SceneList> published(*repository);

        expected.change(*repository, before);
        EXPECT_EQ(layout(*kept), QString::fromUtf8(expected.layout));
        // Not awaited: the change is done before the record is written.
        EXPECT_EQ(storedLayout(), layout(before));
        // Lets the detached write and the publication run.
        drainEvents();
        EXPECT_EQ(storedLayout(), QString::fromUtf8(expected.layout));
        ASSERT_EQ(published.values.size(), 1u);
        EXPECT_EQ(published.values[0], kept);
        // Renumbering is no change of a scene: each keeps its time of last change.
        for (const SceneConfigRef& now : *kept) {
            for (const SceneConfigRef& old : before) {
                // Matching the name as well as the id leaves out the updated scene, which goes
                // from B to E. A created or deleted scene has no partner and is not compared.
                if (old->id() == now->id() && old->name() == now->name()) {
                    EXPECT_EQ(now->updatedTime(), old->updatedTime()) << now->name().toStdString();
                }
            }
        }
    }
}

TEST_F(SceneRepositoryTest, AWrongIndexOrAnUnknownSceneChangesNothing)
{
    const std::unique_ptr<SceneRepository> repository
        = loaded({ scene('A', 7), scene('B', 3), scene('C', 9) });
    PublishedValues<SceneList> published(*repository);
    const SceneList before = *repository->scenes();

    // Scene A stands at index 0, so claiming index 1 is a mismatch, and the call returns without
    // an error.
    waitForTask(repository->reOrder(before[0], 1, 2));
    // An unknown scene with index -1, the usual result of a failed search, is ignored in the same
    // way, whereas update() throws.
    waitForTask(repository->reOrder(scene('D', 0), -1, 0));
    EXPECT_THROW(waitForTask(repository->update(scene('D', 0))), SRException);
    drainEvents();
    EXPECT_EQ(*repository->scenes(), before);
    // Loading alone does not renumber: the record keeps its uneven positions.
    EXPECT_EQ(storedLayout(), QStringLiteral("A7 B3 C9"));
    EXPECT_TRUE(published.values.empty());
}

TEST_F(SceneRepositoryTest, APresetWithoutRecordGivesAnEmptyListAndKeepsTheScenesHeld)
{
    const std::unique_ptr<SceneRepository> repository = loaded({ scene('A', 1), scene('B', 2) });
    PublishedValues<SceneList> published(*repository);
    const Preset other(
        PresetData({ .id = UuidValue(QStringLiteral("00000000-0000-1000-8000-0000000000ff")) }));

    // The empty list given back is not the held one, which still belongs to the first preset.
    const std::shared_ptr<const SceneList> given = waitForTask(repository->load(other));
    EXPECT_TRUE(given->empty());
    EXPECT_EQ(layout(*repository->scenes()), QStringLiteral("A1 B2"));
    // The current preset has not changed either, so reloading gives its scenes again.
    EXPECT_EQ(layout(*waitForTask(repository->loadCurrentScenes())), QStringLiteral("A1 B2"));
    drainEvents();
    EXPECT_TRUE(published.values.empty());
    EXPECT_EQ(log.messagesContaining(QStringLiteral("presetData == null")),
        QStringList { QStringLiteral("[Scene] presetData == null") });
}

TEST_F(SceneRepositoryTest, AFailedWriteBackReachesTheDetachedErrorPathWrapped)
{
    std::vector<std::exception_ptr> reported;
    setDetachedErrorSink([&](std::exception_ptr error) { reported.push_back(error); });
    SceneRepository repository(database);

    // Nothing loaded yet, so there is no preset to write into.
    const SceneConfigRef created = waitForTask(repository.create(scene('A', 0)));
    EXPECT_EQ(created->listPosition(), 1);
    // The caller has its scene by now, and no error shows until the event loop runs the write.
    EXPECT_TRUE(reported.empty());
    drainEvents();
    ASSERT_EQ(reported.size(), 1u);
    try {
        // An exception_ptr can be inspected only by throwing it again.
        std::rethrow_exception(reported[0]);
    } catch (const SRWrappedException& error) {
        EXPECT_TRUE(errorText(error.wrappedError()).contains(QStringLiteral("No preset loaded")));
    } catch (...) {
        ADD_FAILURE() << "not wrapped: " << errorText(reported[0]).toStdString();
    }

    // With a preset loaded, the data of the failed write names it.
    reported.clear();
    const PresetData data = presetWith({});
    waitForTask(database->create(kPresetId, data));
    waitForTask(repository.load(Preset(data)));
    // Closed after the load, which still needs the database, so that just the write-back fails.
    ServiceLocator::instance().get<Db>()->close();
    // The change itself succeeds without the database.
    waitForTask(repository.create(scene('B', 0)));
    drainEvents();
    ASSERT_EQ(reported.size(), 1u);
    try {
        std::rethrow_exception(reported[0]);
    } catch (const SRWrappedException& error) {
        ASSERT_TRUE(error.data().has_value());
        EXPECT_TRUE(error.data()->toString().contains(kPresetId));
    }
}
