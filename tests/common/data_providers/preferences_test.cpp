/*
 * Runs Preferences against real JSON files in a temporary folder: what the getters give for
 * missing or mistyped keys, how setters reach memory and disk, how prefixed legacy entries are
 * migrated, and what a failed load or write leads to. A test prepares the disk with writeFile,
 * builds and loads an object through loaded, and reads the outcome back with fileContent, which
 * bypasses the object. A successful load also publishes the object as a process-wide instance.
 * Tests that load successfully twice therefore reset it in between, and TearDown resets it at the
 * end.
 */
#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/storage_exceptions.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace sonorell;
using sonorell::waitForTask;

namespace {

// Brings getters of different types to one comparable text, so that a single table can hold all
// expected defaults. An empty optional becomes "nothing"; a stored text of that same wording would
// look identical, so test data must not use it.
template <typename T>
QString text(const std::optional<T>& value)
{
    if (!value.has_value()) {
        return QStringLiteral("nothing");
    }
    // Booleans need their own branch, because QString::number would turn true into "1".
    if constexpr (std::is_same_v<T, bool>) {
        return *value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_same_v<T, QString>) {
        return *value;
    } else {
        return QString::number(*value);
    }
}

// These overloads serve getters that return a plain value. The template above only accepts an
// actual std::optional, so the overloads do not compete with it.
QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString text(int value) { return QString::number(value); }

class PreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it. The config folder does not exist at
    // first: writeFile creates it for prepared files, and a test that starts without a file relies
    // on Preferences to create it.
    QString path = dir.filePath(QStringLiteral("config/preferences.json"));
    // Counts calls of the callback that Preferences gets for ending the process, so the tests can
    // observe that request and keep running.
    int endProcessCalls = 0;

    // Without this reset an instance published by one test would still be visible in the next, and
    // the check that instance() throws before a load would depend on the test order.
    void TearDown() override { Preferences::resetInstanceForTesting(); }

    // The caller owns the object, and the instance published by the load is this same object, so
    // it must be kept for as long as instance() is used. An exception from the load leaves through
    // waitForTask, and then no object is returned.
    std::unique_ptr<Preferences> loaded()
    {
        auto preferences = std::make_unique<Preferences>(path, [this] { ++endProcessCalls; });
        waitForTask(preferences->load());
        return preferences;
    }

    void writeFile(const QByteArray& content)
    {
        // The parent folder has to exist first, as QFile creates the file but no folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed assertion leaves only this helper; the calling test goes on. The file is closed
        // when the helper returns, so the content is on disk before a load follows.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Parses the file afresh on each call and so shows what was really written, not what the
    // object holds in memory. ASSERT macros cannot be used in a function that returns a value; if
    // the file cannot be opened, parsing the empty text throws.
    nlohmann::ordered_json fileContent()
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return nlohmann::ordered_json::parse(file.readAll().toStdString());
    }
};

// What every getter gives for a key that is missing.
void expectDefaults(const Preferences& p)
{
    // A missing hasInstalledOnce reads as true while hasInstalledOnceExists gives false, so only
    // the second getter tells a missing entry from a stored true. The 20 rows cover 18 keys, since
    // hasInstalledOnce and snapshot are each asked through two getters.
    const std::vector<std::pair<const char*, std::function<QString()>>> expected = {
        {"nothing", [&] { return text(p.selectedOrrinEnvironment()); }},
        {"true", [&] { return text(p.hasInstalledOnce()); }},
        {"false", [&] { return text(p.hasInstalledOnceExists()); }},
        {"false", [&] { return text(p.isDataStorageRelocate()); }},
        {"nothing", [&] { return text(p.getValue(QStringLiteral("relocateDataStoragePath"))); }},
        {"nothing", [&] { return text(p.getValue(QStringLiteral("supportDirectory"))); }},
        {"nothing", [&] { return text(p.schemaVersion()); }},
        {"nothing", [&] { return text(p.demoContentDownloaded()); }},
        {"0", [&] { return text(p.appOpenCount()); }},
        {"nothing", [&] { return text(p.firstAppOpenDate()); }},
        {"nothing", [&] { return text(p.isDefaultConfigUpdated()); }},
        {"nothing", [&] { return text(p.tosVersion()); }},
        {"false", [&] { return text(p.tosAccepted()); }},
        {"nothing", [&] { return text(p.snapshot()); }},
        {"false", [&] { return text(p.hasSnapshot()); }},
        {"nothing", [&] { return text(p.selectedSkin()); }},
        {"nothing", [&] { return text(p.deeplinkPresetProductionCode()); }},
        {"nothing", [&] { return text(p.deeplinkSkinProductionCode()); }},
        {"nothing", [&] { return text(p.deeplinkSceneIndex()); }},
        {"nothing", [&] { return text(p.deeplinkSceneName()); }},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].second(), QString::fromLatin1(expected[i].first)) << "row " << i;
    }
}

TEST_F(PreferencesTest, MissingKeysGiveTheirDefaults)
{
    expectDefaults(*loaded());
}

TEST_F(PreferencesTest, AValueOfTheWrongTypeReadsAsMissingWithOneWarningPerKey)
{
    tests::InitialisedLogCapture capture;
    // The values are near misses on purpose: "13" for an integer, 2.5 for a count, 1 for a text,
    // null for a skin. None may be converted to the expected type. Only cacheDirectory holds a
    // fitting value, to show that bad neighbours do not spoil it.
    writeFile(R"({"selectedOrrinEnvironment": 2, "hasInstalledOnce": "yes", "relocateDataStorage": "true",
                  "relocateDataStoragePath": false, "supportDirectory": ["/data"], "schemaVersion": "13",
                  "demoDownloaded": 1, "appOpenCount": 2.5, "firstAppOpenDate": {}, "defaultConfigUpdated": 1,
                  "tosVersion": 1.0, "tosAccepted": "true", "snapshot": ["scene-secret-1"], "selectedSkin": null,
                  "deeplinkPresetProductionCode": 7, "deeplinkSkinProductionCode": true,
                  "deeplinkSceneIndex": "2", "deeplinkSceneName": 3, "cacheDirectory": "/data/cache"})");
    const auto preferences = loaded();
    // Read twice so that a warning repeated on each read would show up in the count below.
    expectDefaults(*preferences);
    expectDefaults(*preferences);
    EXPECT_EQ(preferences->getValue(QStringLiteral("cacheDirectory")), QStringLiteral("/data/cache"));

    const QStringList warnings = capture.lines().filter(QStringLiteral(" W: "));
    // One warning for each of the 18 mistyped keys, the null among them. Two passes over 20
    // getters make 40 reads, so a warning per read would give far more.
    EXPECT_EQ(warnings.size(), 18) << warnings.join(u'\n').toStdString();
    EXPECT_EQ(
        warnings.filter(QStringLiteral("Preference \"hasInstalledOnce\" does not hold a boolean")).size(), 1);
    // The warning may name the key but not the stored value, which can be private content.
    EXPECT_TRUE(capture.messagesContaining(QStringLiteral("scene-secret-1")).isEmpty());
    // Nothing is rewritten by reading.
    EXPECT_EQ(fileContent().at("hasInstalledOnce"), "yes");
}

TEST_F(PreferencesTest, InstanceIsPublishedOnlyByALoad)
{
    // Caught by hand instead of with EXPECT_THROW, so that the message can be compared too.
    try {
        Preferences::instance();
        FAIL() << "no error";
    } catch (const ExceptionBase& e) {
        EXPECT_EQ(e.toString(), QStringLiteral("Exception: Preferences instance has not been created yet."));
    }
    const auto preferences = loaded();
    EXPECT_EQ(&Preferences::instance(), preferences.get());
}

TEST_F(PreferencesTest, WritesReachTheViewAtOnceAndSurviveARestart)
{
    {
        // The inner scope destroys the first object, so the second one can get the values only
        // from the file.
        const auto preferences = loaded();
        // Not awaited: the view already holds the value.
        auto pending = preferences->setSelectedSkin(QStringLiteral("skin-7"));
        EXPECT_EQ(preferences->selectedSkin(), QStringLiteral("skin-7"));
        waitForTask(std::move(pending));
        // False is the telling value here, because a lost entry would read as true.
        waitForTask(preferences->setHasInstalledOnce(false));
        waitForTask(preferences->setSchemaVersion(13));
        // This setter takes no value; the text it stores is read back below as "1.0".
        waitForTask(preferences->setTosVersion());
        waitForTask(preferences->setTosAccepted());
        waitForTask(preferences->setDefaultConfigUpdated());
        waitForTask(preferences->setValue(QStringLiteral("supportDirectory"), QStringLiteral("/data/support")));
        waitForTask(preferences->setSceneIndex(2));
        waitForTask(preferences->setSceneName(QStringLiteral("Tavern")));
        waitForTask(preferences->setDeeplinkPreset(QStringLiteral("preset-1")));
        waitForTask(preferences->setDeeplinkPresetProductionCode(QStringLiteral("PC1")));
    }
    // The first object is already destroyed, so its published instance is cleared before another
    // one is loaded.
    Preferences::resetInstanceForTesting();
    const auto preferences = loaded();
    EXPECT_TRUE(preferences->hasInstalledOnceExists());
    EXPECT_FALSE(preferences->hasInstalledOnce());
    EXPECT_EQ(preferences->schemaVersion(), 13);
    EXPECT_EQ(preferences->tosVersion(), QStringLiteral("1.0"));
    EXPECT_TRUE(preferences->tosAccepted());
    // Despite its name this getter returns a text: the application version that
    // setDefaultConfigUpdated stored.
    EXPECT_EQ(preferences->isDefaultConfigUpdated(), BuildInfoProvider::appVersion());
    EXPECT_EQ(preferences->getValue(QStringLiteral("supportDirectory")), QStringLiteral("/data/support"));

    // The demo-mode clean-up removes the four deep-link keys together.
    waitForTask(preferences->deleteSceneIndex());
    waitForTask(preferences->deleteSceneName());
    waitForTask(preferences->deleteDeeplinkPresetProductionCode());
    waitForTask(preferences->deleteDeeplinkPresetAliasId());
    const auto stored = fileContent();
    // Looks for the keys themselves, so an entry left behind as null or as an empty text would
    // fail. The alias id setter and its delete method both work on the key "deeplinkPreset".
    for (const char* key : {"deeplinkSceneIndex", "deeplinkSceneName", "deeplinkPresetProductionCode", "deeplinkPreset"}) {
        EXPECT_FALSE(stored.contains(key)) << key;
    }
    // Types are kept in the file: a boolean stays a boolean, an integer an integer.
    EXPECT_TRUE(stored.at("hasInstalledOnce").is_boolean());
    // Tells 13 from 13.0, which would compare equal by value.
    EXPECT_TRUE(stored.at("schemaVersion").is_number_integer());
    EXPECT_EQ(stored.at("selectedSkin"), "skin-7");
}

TEST_F(PreferencesTest, LegacyEntriesAreMigratedOnceAndRemoved)
{
    // Mixes one current entry with legacy ones of several types: text, integer, fraction, list of
    // texts and object.
    writeFile(R"({"tosAccepted": true, "sonorell.selectedSkin": "old-skin", "sonorell.appOpenCount": 4,
                  "sonorell.ratio": 0.5, "sonorell.names": ["a", "b"], "sonorell.odd": {"x": 1}})");
    {
        // Loading alone performs the migration; the scope ends the first object before the file is
        // examined and rewritten.
        const auto preferences = loaded();
        EXPECT_EQ(preferences->selectedSkin(), QStringLiteral("old-skin"));
        EXPECT_EQ(preferences->appOpenCount(), 4);
        EXPECT_TRUE(preferences->tosAccepted());
    }
    auto stored = fileContent();
    EXPECT_EQ(stored.at("migrationCompleted"), true);
    // Entries are carried over with their type even where no getter used here asks for them.
    EXPECT_EQ(stored.at("ratio"), 0.5);
    EXPECT_EQ(stored.at("names"), nlohmann::ordered_json::array({"a", "b"}));
    // An object is not carried over, and the loop below shows that its prefixed entry is removed
    // all the same.
    EXPECT_FALSE(stored.contains("odd"));
    for (const auto& item : stored.items()) {
        EXPECT_FALSE(item.key().starts_with(Preferences::kLegacyKeyPrefix)) << item.key();
    }

    // With the marker set, legacy entries are no longer copied, only removed.
    stored["sonorell.selectedSkin"] = "older-skin";
    writeFile(QByteArray::fromStdString(stored.dump()));
    Preferences::resetInstanceForTesting();
    const auto preferences = loaded();
    // The file now offers "old-skin" under the current key and "older-skin" under the legacy key.
    // The current value must win, or each start could bring back outdated settings.
    EXPECT_EQ(preferences->selectedSkin(), QStringLiteral("old-skin"));
    EXPECT_FALSE(fileContent().contains("sonorell.selectedSkin"));
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndTheProcessEnded)
{
    // Cut off in the middle of "true", as an interrupted write might leave it, so the text is not
    // valid JSON.
    const QByteArray damaged = R"({"supportDirectory": "/data/support", "relocateDataStorage": tru)";
    writeFile(damaged);
    // Built directly and not through loaded(), which would throw before handing out an object.
    Preferences preferences(path, [this] { ++endProcessCalls; });
    EXPECT_THROW(waitForTask(preferences.load()), PreferencesLoadException);
    EXPECT_EQ(endProcessCalls, 1);
    // A failed load must not publish the object, or other code would work with preferences that
    // were never read.
    EXPECT_THROW(Preferences::instance(), ExceptionBase);
    EXPECT_FALSE(QFile::exists(path));

    const QDir folder(QFileInfo(path).absolutePath());
    // The end of the kept file's name varies, so it is matched by pattern.
    const QStringList kept = folder.entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(folder.filePath(kept.first()));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    // Compared byte by byte: the damaged content stays as it was, so values can still be recovered
    // by hand.
    EXPECT_EQ(keptFile.readAll(), damaged);

    // The next start begins empty, as on a first installation, with the old file beside it.
    const auto next = loaded();
    EXPECT_FALSE(next->hasInstalledOnceExists());
    // Still 1 from the failed load, as a successful load does not ask for the end of the process.
    EXPECT_EQ(endProcessCalls, 1);
    EXPECT_TRUE(QFile::exists(path));
    // The two files are the newly written preferences.json and the one kept aside.
    EXPECT_EQ(folder.entryList({QStringLiteral("preferences.json*")}, QDir::Files).size(), 2);
}

TEST_F(PreferencesTest, OtherUnreadableFilesAreKeptAsideTooWithoutTheirValuesInTheLog)
{
    // Nested far deeper than the reader allows, and far too deep to copy on the stack.
    const QByteArray deep = QByteArray(R"({"snapshot": "scene-secret-1", "x": )") + QByteArray(200000, '[')
        + QByteArray(200000, ']') + "}";
    // The last row is an ordinary literal, not a raw one, so that \x01 becomes the control byte
    // itself, which JSON does not allow unescaped in a text.
    const std::pair<const char*, QByteArray> cases[] = {
        { "no object", R"(["scene-secret-1"])" },
        { "deeply nested", deep },
        { "a control character in a stored text", "{\"snapshot\": \"scene-secret-1\x01\"}" },
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // Created anew for each case, so the count of one report below refers to this case alone.
        tests::InitialisedLogCapture capture;
        writeFile(content);
        // The counter runs on over all cases, so each case compares with its own starting value.
        const int calls = endProcessCalls;
        Preferences preferences(path, [this] { ++endProcessCalls; });
        EXPECT_THROW(waitForTask(preferences.load()), PreferencesLoadException);
        EXPECT_EQ(endProcessCalls, calls + 1);
        EXPECT_FALSE(QFile::exists(path)) << "moved aside";
        EXPECT_EQ(capture.messagesContaining(QStringLiteral("Preferences could not be loaded")).size(), 1);
        EXPECT_TRUE(capture.messagesContaining(QStringLiteral("scene-secret-1")).isEmpty());

        const auto next = loaded();
        EXPECT_FALSE(next->hasSnapshot()) << "the next start begins empty";
        // Each case has to start without an instance and without the file that the successful load
        // has just written.
        Preferences::resetInstanceForTesting();
        QFile::remove(path);
    }
}

TEST_F(PreferencesTest, AFailedWriteReachesTheAwaitingCaller)
{
    const auto preferences = loaded();
    // The file's folder becomes a plain file: nothing can be written there any more.
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    // A plain file in place of the folder blocks writing even for a privileged user, whom folder
    // permissions would not stop.
    QFile blocker(QFileInfo(path).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The load before succeeded, so this error belongs to the write; it must come out of the
    // awaited task and not be swallowed.
    EXPECT_THROW(waitForTask(preferences->setAppOpenCount(1)), SRException);
}

} // namespace
