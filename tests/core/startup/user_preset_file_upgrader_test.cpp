/*
 * Checks the upgrade of a folder of preset files from integer alias ids to alias production codes.
 * The fixture writes files into a temporary folder, runs the upgrader over it with a map that
 * knows a single id, and reads the files back. The tests compare the returned counts, the exact
 * bytes of the files and the log lines, so a change in key order or wording shows up too.
 */
#include "common/json/json_fields.h"
#include "common/utils/task_utils.h"
#include "core/startup/user_preset_file_upgrader.h"
#include "support/log_capture.h"
#include "support/raised.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class UserPresetFileUpgraderTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE leaves the function without a value; a failure here ends
    // this helper, not the calling test. The file is closed when it goes out of scope, so its text
    // is on disk before the upgrader runs.
    void write(const QString& name, const QByteArray& text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Gives an empty text for a file that can't be opened, which differs from each text the tests
    // expect, so a lost file fails the comparison.
    QByteArray read(const QString& name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The map resolves id 1 to XY12-A1 and nothing else, so the ids 2 and 99 in the test files
    // have no code.
    UserPresetFileUpgradeResult run(const QString& folder)
    {
        return waitForTask(
            UserPresetFileUpgrader::upgradeDirectory(folder, { { 1, QStringLiteral("XY12-A1") } }));
    }

    InitialisedLogCapture log;
    QTemporaryDir dir;
};

} // namespace

TEST_F(UserPresetFileUpgraderTest, UpgradesOldFilesSkipsCurrentOnesAndLeavesFailuresUntouched)
{
    // Still holds an integer id although its version is 2: the version decides that a file is
    // skipped, not what it contains.
    const QByteArray current = R"({"meta":{"type":"preset","version":2},"preset":{"locals":[{"id":1}]}})";
    const QByteArray unresolvable = R"({"meta":{"version":1},"preset":{"locals":[{"id":99}]}})";
    write(QStringLiteral("current.srpreset"), current);
    write(QStringLiteral("old.srpreset"),
        R"({"meta":{"type":"preset","version":1},"preset":{"locals":[{"id":1}]}})");
    // Covers three cases at once: a suffix in capitals, a file without meta, and a list in which
    // one of two ids can be resolved.
    write(QStringLiteral("NOMETA.SRPRESET"), R"({"preset":{"sounds":[{"id":1},{"id":2}]}})");
    write(QStringLiteral("textversion.srpreset"), R"({"meta":{"version":"2"},"preset":{}})");
    write(QStringLiteral("broken.srpreset"), "{not json");
    write(QStringLiteral("list.srpreset"), "[1]");
    write(QStringLiteral("unresolvable.srpreset"), unresolvable);
    write(QStringLiteral("other.json"), R"({"preset":{"locals":[{"id":1}]}})");
    // A folder with the preset suffix; the counts below add up to seven, the number of files with
    // that suffix, so it is not among them.
    QDir(dir.path()).mkdir(QStringLiteral("sub.srpreset"));

    const UserPresetFileUpgradeResult result = run(dir.path());

    // Upgraded, skipped, failed. Upgraded are old, NOMETA and textversion, skipped is current, and
    // broken, list and unresolvable fail.
    EXPECT_EQ(result, (UserPresetFileUpgradeResult { 3, 1, 3 }));
    EXPECT_EQ(read(QStringLiteral("current.srpreset")), current);
    EXPECT_EQ(read(QStringLiteral("old.srpreset")),
        QByteArray(
            R"({"meta":{"type":"preset","version":2},"preset":{"locals":[{"aliasProductionCode":"XY12-A1"}]}})"));
    // The entry with id 2 is dropped, since the other one was resolved and the preset stays
    // usable. The new meta is appended after preset and gets a version but no type.
    EXPECT_EQ(read(QStringLiteral("NOMETA.SRPRESET")),
        QByteArray(R"({"preset":{"sounds":[{"aliasProductionCode":"XY12-A1"}]},"meta":{"version":2}})"));
    // A version stored as text does not count as current, even if it reads 2; the file is
    // rewritten with the number.
    EXPECT_EQ(
        read(QStringLiteral("textversion.srpreset")), QByteArray(R"({"meta":{"version":2},"preset":{}})"));
    EXPECT_EQ(read(QStringLiteral("unresolvable.srpreset")), unresolvable);
    EXPECT_EQ(read(QStringLiteral("broken.srpreset")), QByteArray("{not json"));
    EXPECT_EQ(read(QStringLiteral("other.json")), QByteArray(R"({"preset":{"locals":[{"id":1}]}})"));
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 8);

    const QStringList lines = log.messagesContaining(QStringLiteral("UserPresetFileUpgrader: "));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("[Startup] UserPresetFileUpgrader: Upgraded \"old.srpreset\" to preset format v2 "
                       "(PresetJsonUpgradeStats(total: 1, resolved: 1, dropped: 0))")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("[Startup] UserPresetFileUpgrader: Could not upgrade "
                                      "\"unresolvable.srpreset\" - file left unchanged: "
                                      "PresetJsonUpgradeException: Preset uses legacy int alias references "
                                      "(1 found) and none could be resolved "
                                      "to alias production codes. The preset is too old to be installed.")));
    EXPECT_EQ(lines.filter(QStringLiteral("Could not upgrade")).size(), 3);
    // The same three messages again, this time with the level in front, which messagesContaining
    // leaves out.
    EXPECT_EQ(
        log.lines().filter(QStringLiteral("A W: [Startup] UserPresetFileUpgrader: Could not upgrade")).size(),
        3);
    EXPECT_EQ(lines.last(),
        QStringLiteral("[Startup] UserPresetFileUpgrader: Preset file upgrade in ") + dir.path()
            + QStringLiteral(" finished - upgraded: 3, skipped: 1, failed: 3"));
}

TEST_F(UserPresetFileUpgraderTest, AMissingFolderGivesZeroCountsAndAnUnlistableOneRaises)
{
    const QString missing = dir.filePath(QStringLiteral("presets"));
    EXPECT_EQ(run(missing), UserPresetFileUpgradeResult {});
    EXPECT_EQ(log.messagesContaining(QStringLiteral("does not exist")),
        QStringList { QStringLiteral("[Startup] UserPresetFileUpgrader: Preset folder ") + missing
            + QStringLiteral(" does not exist - nothing to upgrade") });

    // A plain file now stands where the folder is expected: the path exists, so the case above
    // does not apply, but it can't be listed.
    write(QStringLiteral("presets"), "not a folder");
    EXPECT_FALSE(raisedText([&] { run(missing); }).isEmpty());
}
