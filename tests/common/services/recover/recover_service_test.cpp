/*
 * Checks the snapshot that remembers the last selection and slider values, first as JSON alone and
 * then through the service that keeps it in the preferences. A read turns the stored text into a
 * snapshot and falls back to a new one when the text cannot be used. An update changes one value
 * of the stored snapshot and writes it back, and a queue keeps concurrent updates from losing each
 * other's values. Failures reach the log or the detached error sink, not the caller.
 */
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/base_exception.h"
#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace sonorell {
namespace {

using tests::InitialisedLogCapture;

// The values of an untouched snapshot, which are also what a failed read must give. The reals are
// compared exactly; this works because 1.0 / 3.0 is computed the same way on both sides, and its
// JSON text 0.3333333333333333 reads back as the same double.
void expectNewSnapshot(const RecoverSnapshot& s)
{
    EXPECT_EQ(s.universeId, QString());
    EXPECT_EQ(s.presetId, QString());
    EXPECT_EQ(s.sceneId, QString());
    EXPECT_EQ(s.intensity, 0.5);
    EXPECT_EQ(s.mood, 1);
    EXPECT_EQ(s.globalAmbienceIntensity, 1.0);
    EXPECT_TRUE(s.globals.isEmpty());
    EXPECT_EQ(s.soundVolume, 0.8);
    EXPECT_EQ(s.musicVolume, 1.0 / 3.0);
    EXPECT_EQ(s.localVolume, 1.0 / 3.0);
    EXPECT_EQ(s.globalVolume, 1.0 / 3.0);
    EXPECT_EQ(s.mainVolume, 1.0);
    EXPECT_EQ(s.situation, QStringLiteral("relaxed"));
    EXPECT_EQ(s.location, 0);
    EXPECT_EQ(s.musicSelection, QString());
    EXPECT_EQ(s.combatSelection, QString());
}

TEST(RecoverSnapshotTest, NewSnapshotJsonHasTheKeyOrderAndRealsWithAFraction)
{
    const RecoverSnapshot snapshot;
    // Whole-numbered reals are written as 1.0 and integers such as mood as 1. The distinction
    // matters, because the reader takes an integer for intensity, or a real for mood, as an error.
    EXPECT_EQ(jsonText(snapshot.toJson()),
        QStringLiteral(
            "{\"universeId\":\"\",\"presetId\":\"\",\"sceneId\":\"\",\"intensity\":0.5,\"mood\":1,"
            "\"location\":0,\"situation\":\"relaxed\",\"soundVolume\":0.8,"
            "\"musicVolume\":0.3333333333333333,\"localVolume\":0.3333333333333333,"
            "\"globalVolume\":0.3333333333333333,\"mainVolume\":1.0,\"globalAmbienceIntensity\":1.0,"
            "\"musicSelection\":\"\",\"combatSelection\":\"\",\"globals\":[]}"));
    expectNewSnapshot(RecoverSnapshot::fromJson(parseJson(jsonText(snapshot.toJson()))));
}

TEST(RecoverSnapshotTest, RoundTripKeepsEveryValue)
{
    // Each field gets a value other than its default, so a field lost on the way would come back
    // changed.
    RecoverSnapshot s;
    s.universeId = QStringLiteral("u");
    s.presetId = QStringLiteral("p");
    s.sceneId = QStringLiteral("s");
    s.intensity = 1.0;
    s.mood = 2;
    s.globalAmbienceIntensity = 0.25;
    // Not in alphabetical order, so sorting the list on the way would be noticed.
    s.globals = { QStringLiteral("B"), QStringLiteral("A") };
    s.soundVolume = 0.1;
    s.musicVolume = 0.2;
    s.localVolume = 0.3;
    s.globalVolume = 0.5;
    // Zero is a valid volume and must not be taken for a missing value, which would come back as
    // 1.0.
    s.mainVolume = 0.0;
    s.situation = QStringLiteral("combat");
    s.location = 7;
    s.musicSelection = QStringLiteral("m");
    s.combatSelection = QStringLiteral("c");
    const RecoverSnapshot back = RecoverSnapshot::fromJson(parseJson(jsonText(s.toJson())));
    EXPECT_EQ(back.toString(), s.toString());
    EXPECT_EQ(back.globals, s.globals);
    EXPECT_TRUE(back.toString().startsWith(
        QStringLiteral("RecoverSnapshot(universeId: u, presetId: p, sceneId: s, "
                       "intensity: 1.0, mood: 2, globalAmbienceIntensity: 0.25, ")));
}

// Stored preference texts and what a read of them gives.
struct StoredCase {
    const char* name;
    const char* stored; // nullptr: no preference at all
    // An absent or empty text is the normal first start and is not logged, although it gives the
    // same new snapshot as a broken one.
    bool logsReadingError;
    std::function<void(const RecoverSnapshot&)> check;
};

class RecoverServiceTest : public ::testing::Test {
protected:
    RecoverServiceTest() { waitForTask(preferences.load()); }
    // The sink is set by a free function and would outlast the test. One test below installs a
    // lambda that refers to its own local vector, so it has to be taken out again.
    ~RecoverServiceTest() override { setDetachedErrorSink({}); }

    // The raw preference text, with a missing preference read as the empty text.
    QString stored() const { return preferences.snapshot().value_or(QString()); }

    InitialisedLogCapture log;
    // Declared before preferences, whose initialiser asks it for the path of the file.
    QTemporaryDir folder;
    Preferences preferences { folder.filePath(QStringLiteral("prefs.json")) };
    // Gets no preferences passed in. It depends on the shared instance, as the last test shows by
    // resetting that.
    RecoverService service;
};

TEST_F(RecoverServiceTest, ReadsStoredTexts)
{
    const auto isNew = [](const RecoverSnapshot& s) { expectNewSnapshot(s); };
    // A wrong type in one field discards the whole text: with mood 2 and the integer intensity 1,
    // the result is a new snapshot with mood 1. Missing keys merely leave their own defaults.
    const std::vector<StoredCase> cases = {
        { "absent", nullptr, false, isNew },
        { "empty", "", false, isNew },
        { "no mood", R"({"intensity":0.7})", false,
            [](const RecoverSnapshot& s) {
                EXPECT_EQ(s.mood, 1);
                EXPECT_EQ(s.intensity, 0.7);
            } },
        { "integer intensity", R"({"mood":2,"intensity":1})", true, isNew },
        { "real mood", R"({"mood":2.0})", true, isNew },
        { "number as id", R"({"presetId":5})", true, isNew },
        { "not an object", R"([1])", true, isNew },
        { "not json", "{", true, isNew },
        { "globals not a list", R"({"globals":"A"})", true, isNew },
        { "lenient texts, mixed globals, extra keys, nulls",
            R"({"musicSelection":5,"combatSelection":"c","globals":["A",3,"B","A"],"other":1,"mood":null})",
            false,
            [](const RecoverSnapshot& s) {
                // The two selections are read leniently: the number 5 becomes the empty text and
                // the rest of the snapshot survives, whereas a number as presetId rejects
                // everything.
                EXPECT_EQ(s.musicSelection, QString());
                EXPECT_EQ(s.combatSelection, QStringLiteral("c"));
                // From "A", 3, "B", "A" the number is dropped and so is the second "A", while the
                // order stays.
                EXPECT_EQ(s.globals, QStringList({ QStringLiteral("A"), QStringLiteral("B") }));
                // A null counts as a missing key, so the default 1 is kept without an error.
                EXPECT_EQ(s.mood, 1);
            } },
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored == nullptr) {
            waitForTask(preferences.remove(QStringLiteral("snapshot")));
        } else {
            waitForTask(preferences.setSnapshot(QString::fromUtf8(c.stored)));
        }
        // The log collects over all cases, so the difference to this count tells what the one read
        // added.
        const qsizetype before = log.messagesContaining(QStringLiteral("Reading storage exception:")).size();
        c.check(waitForTask(service.snapshot()));
        EXPECT_EQ(log.messagesContaining(QStringLiteral("Reading storage exception:")).size() - before,
            c.logsReadingError ? 1 : 0);
    }
}

// Each update has to start from the result of the one before it. If two started from the same
// stored text, the later write would drop the other's value.
TEST_F(RecoverServiceTest, UnqueuedWritesKeepEveryValueAndAReadSeesThem)
{
    RecoverSnapshot selected;
    selected.presetId = QStringLiteral("p");
    // Nobody awaits the writes: the queue alone orders them.
    startDetached(service.store(selected));
    startDetached(service.recordSlider(QStringLiteral("mood"), 2));
    startDetached(service.recordSlider(QStringLiteral("intensity"), 0.7));
    startDetached(service.recordSlider(QStringLiteral("situation"), QStringLiteral("combat")));
    startDetached(service.recordSelection(true, QStringLiteral("G1")));
    // Selecting the same global again must not list it twice, so the three calls leave G1 and G2.
    startDetached(service.recordSelection(true, QStringLiteral("G1")));
    startDetached(service.recordSelection(true, QStringLiteral("G2")));
    // Started last and the first call to be awaited here. It must come after the pending writes to
    // see their values.
    const RecoverSnapshot read = waitForTask(service.snapshot());
    EXPECT_EQ(read.presetId, QStringLiteral("p"));
    EXPECT_EQ(read.mood, 2);
    EXPECT_EQ(read.intensity, 0.7);
    EXPECT_EQ(read.situation, QStringLiteral("combat"));
    EXPECT_EQ(read.globals, QStringList({ QStringLiteral("G1"), QStringLiteral("G2") }));

    waitForTask(preferences.setSnapshot(QString()));
    // Deselecting a global that is not in the list is no error. The preference was just emptied,
    // so the default JSON found below must come from this call.
    waitForTask(service.recordSelection(false, QStringLiteral("absent")));
    EXPECT_EQ(stored(), jsonText(RecoverSnapshot().toJson())) << "an unchanged snapshot is still written";
}

// An update with an unknown key or a wrong type leaves the snapshot as it was, and its error goes
// to the sink while the awaited call itself ends normally.
TEST_F(RecoverServiceTest, UnsupportedUpdateWritesUnchangedAndReportsOutsideTheQueue)
{
    std::vector<QString> reported;
    setDetachedErrorSink([&](std::exception_ptr error) { reported.push_back(errorText(error)); });
    RecoverSnapshot start;
    start.sceneId = QStringLiteral("s1");
    waitForTask(service.store(start));
    const QString before = stored();

    // sceneId is a field of the snapshot, but not one that recordSlider may set, so "s1" has to
    // stay.
    waitForTask(service.recordSlider(QStringLiteral("sceneId"), QStringLiteral("s2")));
    waitForTask(service.recordSlider(QStringLiteral("mood"), 0.5)); // wrong type
    waitForTask(service.recordSlider(QStringLiteral("situation"), 1)); // wrong type
    EXPECT_EQ(stored(), before);
    ASSERT_EQ(reported.size(), 3u);
    for (const QString& text : reported) {
        EXPECT_TRUE(
            text.contains(QStringLiteral("Snapshot update value not supported implementation missing!")))
            << text.toStdString();
    }
    // The queue goes on.
    waitForTask(service.recordSlider(QStringLiteral("location"), 4));
    EXPECT_EQ(waitForTask(service.snapshot()).location, 4);
}

// Written without the fixture, which would create a Preferences object. With no instance, a read
// gives a new snapshot, a write does nothing, and each logs its own message once.
TEST(RecoverServiceNoPreferencesTest, ReadAndWriteFailuresAreLoggedNotRaised)
{
    // Clears any instance left by an earlier test in the same process; the outcome would otherwise
    // depend on the order of the tests.
    Preferences::resetInstanceForTesting();
    InitialisedLogCapture log;
    RecoverService service;
    expectNewSnapshot(waitForTask(service.snapshot()));
    waitForTask(service.store(RecoverSnapshot()));
    EXPECT_EQ(log
                  .messagesContaining(QStringLiteral(
                      "Reading storage exception:Exception: Preferences instance has not been created yet."))
                  .size(),
        1);
    EXPECT_EQ(log
                  .messagesContaining(QStringLiteral(
                      "Writing storage exception:Exception: Preferences instance has not been created yet."))
                  .size(),
        1);
}

} // namespace
} // namespace sonorell
