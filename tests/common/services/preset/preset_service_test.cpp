/*
 * Checks how the preset service copies, overwrites and finds presets, against real records and
 * files. The fixture first installs more globals than a preset takes, so that the choice and order
 * of the twelve can be checked. Each test stores its presets, calls the service and then reads the
 * record and, for user presets, the file. Refused calls are also checked for what they must leave
 * behind: the old record, no extra preset and no file for a factory preset.
 */
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/services/preset/preset_library_fixture.h"
#include "support/qt_printers.h"
#include "support/test_exception_handler.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Fifteen globals of the universe "Sea" in no order, and two of another universe whose names sort
// first. In UTF-16 code units upper case comes before lower case and "Ä" after both, so "ash",
// "Zephyr" and "Ärger" are the three left out.
const QStringList kSeaGlobalNames { "Wind", "ash", "Zephyr", "Ärger", "Brook", "Cave", "Dunes", "Ember",
    "Fog", "Gale", "Hail", "Ice", "Jungle", "Kelp", "Lava" };
// The codes in the order of their names, not in the order of installation: "Wind" is installed
// first but comes last here.
const QStringList kFirstTwelve { "G-Brook", "G-Cave", "G-Dunes", "G-Ember", "G-Fog", "G-Gale", "G-Hail",
    "G-Ice", "G-Jungle", "G-Kelp", "G-Lava", "G-Wind" };

// Reduces the locals to their codes, since presetData derives these from the preset's number and
// so shows whose locals were stored.
QStringList localCodes(const PresetData& data)
{
    QStringList codes;
    for (const LocalConfig& local : data.locals()) {
        codes << local.aliasProductionCode();
    }
    return codes;
}

class PresetServiceTest : public PresetLibraryTest {
protected:
    // The base class is complete when this runs, so the alias provider is ready for installs.
    // "Aaa" and "Abc" would stand ahead of "Brook" if the choice of globals did not look at the
    // universe, and would push two expected codes out of the twelve.
    PresetServiceTest()
    {
        for (const QString& name : kSeaGlobalNames) {
            installGlobal(QStringLiteral("G-") + name, name);
        }
        installGlobal(QStringLiteral("G-Land-A"), QStringLiteral("Aaa"), QStringLiteral("Land"));
        installGlobal(QStringLiteral("G-Land-B"), QStringLiteral("Abc"), QStringLiteral("Land"));
    }
};

} // namespace

// Runs copies and overwrites through one table. The stored preset must have the new name, the
// category User, the source's locals and scenes, and globals that depend on the case. All cases
// share one database and one log, so later cases see what earlier ones left.
TEST_F(PresetServiceTest, CopiesAndOverwritesStoreUserPresetsWithTheRightGlobals)
{
    // A code that no installed alias has. It turns up in a result only if the source's own globals
    // were kept, as in the overwrite with a user preset.
    const std::vector<GlobalConfig> own { GlobalConfig(QStringLiteral("G-own")) };
    const std::vector<SceneConfigRef> scenes { scene(1, QStringLiteral("Storm")),
        scene(2, QStringLiteral("Calm")) };
    const struct {
        const char* name;
        PresetData source;
        bool overwrite;
        QStringList globals;
    } cases[] = {
        { "copy of a user preset takes the universe's first twelve",
            presetData(1, "User", "Sea", "User", own, scenes), false, kFirstTwelve },
        { "copy of a factory preset", presetData(2, "Factory", "Sea", "Factory", own, scenes), false,
            kFirstTwelve },
        { "copy in a universe without globals", presetData(3, "Void", "Void", "User", own), false, {} },
        { "overwrite with a user preset keeps its globals", presetData(4, "User", "Sea", "User", own, scenes),
            true, { "G-own" } },
        { "overwrite with a factory preset takes the universe's",
            presetData(5, "Factory", "Sea", "Factory", own, scenes), true, kFirstTwelve },
    };
    // Targets count from 101 and sources from 1 to 5, so their ids never meet in the shared
    // database.
    int next = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(c.source);
        const QString newName = QStringLiteral("New ") + QString::fromUtf8(c.name);
        QString storedId;
        if (c.overwrite) {
            // The target's global, scene and local code all differ from those of the source.
            // Anything left over from the target would show up in the comparisons below.
            const PresetData target = presetData(++next, "Target", "Sea", "User",
                { GlobalConfig("G-target") }, { scene(9, QStringLiteral("Old")) });
            addUserPreset(target);
            // The target's id in another case than the record's: the stored record is found anyway.
            const Preset upperTarget(target.copyWith({ .id = UuidValue(target.uuid().uuid().toUpper()) }));
            // In an overwrite the new name travels with the source. The result is stored under the
            // target's id, but with the source's name and content.
            const Preset source = Preset(c.source).copyWith({ .newPresetName = newName });
            waitForTask(service->overwrite(upperTarget, source));
            storedId = target.uuid().uuid();
            // The preset just written is expected at the front, ahead of those from earlier cases.
            EXPECT_EQ(presetRepository->presets()->front().data().uuid().uuid(), storedId);
            // The log is not emptied between cases, so the second overwrite finds two such
            // messages and its own is the last.
            EXPECT_EQ(log.messagesContaining(QStringLiteral("App event: PresetOverwritten")).last(),
                QStringLiteral("[C:UsageLogger] App event: PresetOverwritten, sourcePreset.id: ")
                    + c.source.uuid().uuid() + QStringLiteral(", sourcePreset.displayName: ") + newName
                    + QStringLiteral(", targetPreset.id: ") + upperTarget.data().uuid().uuid()
                    + QStringLiteral(" targetPreset.displayName: Target"));
        } else {
            // A copy gets an id of its own, so the id to read back is known only from the returned
            // preset.
            const Preset created = waitForTask(service->tryCreatePreset(Preset(c.source), newName));
            storedId = created.data().uuid().uuid();
            EXPECT_EQ(storedId, storedId.toLower());
            // QUuid::Time is version 1, the time-based kind of UUID.
            EXPECT_EQ(QUuid(storedId).version(), QUuid::Time);
            EXPECT_NE(storedId, c.source.uuid().uuid());
            EXPECT_EQ(presetRepository->presets()->front(), created);
        }
        const std::optional<PresetData> stored = record(storedId);
        // Leaves the whole test on failure, since the optional is dereferenced in the lines that
        // follow.
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->defaultDisplayName(), newName);
        EXPECT_EQ(categoryOf(*stored), QStringLiteral("User"));
        EXPECT_EQ(globalCodes(*stored), c.globals);
        // Locals follow the source in both modes: overwriting target 101 with source 4 must leave
        // LOC-4 and not LOC-101.
        EXPECT_EQ(localCodes(*stored), localCodes(c.source));
        EXPECT_EQ(sceneNames(stored->scenes()), sceneNames(c.source.scenes()));
        // The file is checked as well as the record, because a user preset lives in both and the
        // globals must agree.
        const std::optional<PresetData> written = file(storedId);
        ASSERT_TRUE(written.has_value()) << "a user preset has its file";
        EXPECT_EQ(globalCodes(*written), c.globals);
        // The source itself stays as it was.
        EXPECT_EQ(categoryOf(*record(c.source.uuid().uuid())), categoryOf(c.source));
    }
}

// A factory preset as the target makes overwrite raise and write nothing. The tag is spelled
// "factory" in lower case here, so the check for a factory preset must not depend on the case.
TEST_F(PresetServiceTest, AFactoryTargetIsRefusedAndKeptAsItWas)
{
    const PresetData factory = presetData(1, "Harbour", "Sea", "factory");
    // Stored as a record alone, so a file found at the end could only come from the refused call.
    storeRecord(factory);

    EXPECT_THROW(waitForTask(service->overwrite(Preset(factory), Preset(presetData(2, "Mine")))),
        OverwriteFactoryPresetException);
    // Compares the complete list, so a second warning with this word would fail too.
    EXPECT_EQ(log.lines().filter(QStringLiteral("isFactory")),
        QStringList { QStringLiteral("A W: [Preset] [F:overwrite] Harbour isFactory") });
    EXPECT_EQ(record(factory.uuid().uuid())->defaultDisplayName(), QStringLiteral("Harbour"));
    EXPECT_EQ(categoryOf(*record(factory.uuid().uuid())), QStringLiteral("factory"));
    EXPECT_FALSE(file(factory.uuid().uuid()).has_value());
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("App event: PresetOverwritten")).isEmpty());
}

TEST_F(PresetServiceTest, APresetWithoutCategoryIsNeitherCopiedNorWrittenOverATarget)
{
    // Built directly, because presetData always adds a category tag.
    const PresetData untagged({ .id = UuidValue(presetId(1)),
        .defaultDisplayName = QStringLiteral("Loose"),
        .tags = { QStringLiteral("universe=Sea") } });
    const PresetData target = presetData(2, "Target");
    addUserPreset(target);

    try {
        waitForTask(service->tryCreatePreset(Preset(untagged), QStringLiteral("Copy")));
        // Without this the test would pass when nothing is raised, as the checks stand in the
        // catch block.
        ADD_FAILURE() << "no error";
    } catch (const SRException& error) {
        // The text of the copy that was to be stored.
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("Factory tag not found in preset:Preset aliasProductionCode:")))
            << error.message().toStdString();
        // The message shows the new name "Copy" and not "Loose", so the copy is already made when
        // the missing category is noticed.
        EXPECT_TRUE(error.message().contains(QStringLiteral("defaultDisplayName:{Copy}")));
        EXPECT_FALSE(error.isSevere());
    }
    // The target does have a category; it is the source without one that makes the overwrite fail.
    EXPECT_THROW(waitForTask(service->overwrite(Preset(target), Preset(untagged))), SRException);

    // The untagged preset was never stored, so the target is the single record. A copy saved
    // before the error would make it two.
    EXPECT_EQ(waitForTask(presetDataProvider->getAllPresets()).size(), 1u);
    EXPECT_EQ(record(target.uuid().uuid())->defaultDisplayName(), QStringLiteral("Target"));
    EXPECT_EQ(file(target.uuid().uuid())->defaultDisplayName(), QStringLiteral("Target"));
}

// A search by production code gives the first match and stays silent, while a miss gives an empty
// result and one log message.
TEST_F(PresetServiceTest, AProductionCodeFindsTheFirstStoredPresetAndAMissOneIsReported)
{
    TestExceptionHandler handler;
    // A record with no production code at all stands first, so the search has to step over it.
    storeRecord(PresetData({ .id = UuidValue(presetId(1)), .tags = { QStringLiteral("universe=Sea") } }));
    // The new tag list replaces the old one as a whole, so universe and category are gone too.
    // That is why storedUniverse() is expected to be empty below.
    storeRecord(
        presetData(2, "First").copyWith({ .tagsAsStringList = QStringList { "aliasProductionCode=PRE-X" } }));
    storeRecord(presetData(3, "Second")
                    .copyWith({ .tagsAsStringList = QStringList { "aliasProductionCode=PRE-X" } }));

    const std::optional<Preset> found
        = waitForTask(service->existsPresetByProductionCode(QStringLiteral("PRE-X")));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->data().uuid().uuid(), presetId(2));
    EXPECT_FALSE(found->storedUniverse().has_value());
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("No PresetData found")).isEmpty());

    EXPECT_FALSE(waitForTask(service->existsPresetByProductionCode(QStringLiteral("PRE-NONE"))).has_value());
    EXPECT_EQ(
        log.messagesContaining(QStringLiteral("No PresetData found with production code: PRE-NONE")).size(),
        1);
}
