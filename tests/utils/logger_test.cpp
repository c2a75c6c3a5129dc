/*
 * Drives the process-wide logger and reads its file back to compare whole lines. A test makes a
 * LogCapture, prepares what init reads, such as the developer mode, the device id or the documents
 * folder, then calls init and logs through short-lived Logger() objects. The expected lines start
 * with A for messages logged by the application or E for those passed to write(), followed by a
 * letter for the level. Keyword filter, time format and file name are checked directly, without a
 * log file.
 */
#include "common/data_providers/device_info/device_id_storage.h"
#include "common/utils/app_paths.h"
#include "support/log_capture.h"
#include "utils/logger/logger.h"
#include "common/utils/task_utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::tests::LogCapture;

namespace {

// The name constant differs from the struct's own name, so the prefix [C:PresetService] proves
// that the constant is used.
struct ExampleType {
    static constexpr const char* kTypeName = "PresetService";
};

} // namespace

TEST(Logger, PendingMessagesAreWrittenInOrderAheadOfTheFirstMessageAfterInit)
{
    LogCapture capture;
    Logger().info(LogModule::startup, "first");
    Logger().error(LogModule::preset, "second");
    // Missing from the expected lines: outside developer mode debug is not written, and waiting
    // for init does not carry a message past that gate.
    Logger().level(Level::debug).log("third");
    capture.init();
    EXPECT_TRUE(capture.lines().isEmpty()) << "pending lines wait for the next message";

    // This message triggers the writing of the pending ones, which must come out ahead of it in
    // the order they were logged.
    Logger().info(LogModule::startup, "after");
    EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("A I: [Startup] first"),
                                            QStringLiteral("A E: [Preset] second"),
                                            QStringLiteral("A I: [Startup] after")}));
}

TEST(Logger, LevelGateFollowsDeveloperModeAtInit)
{
    struct Case {
        bool developer;
        QStringList expected;
    };
    const Case cases[] = {
        {false, {QStringLiteral("A I: info")}},
        {true, {QStringLiteral("A V: verbose"), QStringLiteral("A D: debug"), QStringLiteral("A T: trace"),
                QStringLiteral("A I: info")}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, because the level gate is set at init and a second init of
        // the same logger fails.
        LogCapture capture(c.developer);
        capture.init();
        Logger().level(Level::verbose).log("verbose");
        Logger().level(Level::debug).log("debug");
        Logger().level(Level::trace).log("trace");
        Logger().level(Level::info).log("info");
        EXPECT_EQ(capture.lines(), c.expected) << "developer mode " << c.developer;
    }
}

TEST(Logger, GateDoesNotChangeLaterInTheRun)
{
    LogCapture capture(false);
    capture.init();
    // Switched on after init, so the debug message below must still be dropped.
    capture.setDeveloperMode(true);
    Logger().level(Level::debug).log("hidden");
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(Logger, ModuleMessagesCarryTagAndPrefix)
{
    LogCapture capture;
    capture.init();
    // The third argument becomes a prefix with a colon, placed between the module tag and the
    // message.
    Logger().info(LogModule::config, "loaded", QStringLiteral("SRConfig"));
    Logger().warning(LogModule::automatedMusicDownload, 42);
    // A double keeps its fraction: 1.0 is written as "1.0", not as "1".
    Logger().info(LogModule::aliasService, 1.0);
    EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("A I: [Config] SRConfig: loaded"),
                                            QStringLiteral("A W: [AMD] 42"),
                                            QStringLiteral("A I: [AliasService] 1.0")}));
}

TEST(Logger, ClassAndFunctionPrefixesApplyToOneMessageOnly)
{
    LogCapture capture;
    capture.init();
    ExampleType object;
    // The prefixes belong to this one Logger() object, so the next message, logged through
    // another, has none.
    Logger().at(&object).when(QStringLiteral("overwrite")).level(Level::info).log("saved");
    Logger().level(Level::info).log("plain");
    EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("A I: [C:PresetService] [F:overwrite] saved"),
                                            QStringLiteral("A I: plain")}));
}

TEST(Logger, EngineLinesTakeTheirLevelFromTheSeparator)
{
    // Developer mode is needed here, since a write() without level or separator counts as debug
    // and would otherwise be dropped.
    LogCapture capture(true);
    capture.init();
    Logger().write(QStringLiteral("no separator"));
    Logger().level(Level::warning).write(QStringLiteral("warned"));
    // The digit ahead of the separator chooses the level and is cut off with it: 5 gives "E E:
    // engine failed" and 3 gives "E I: engine info".
    Logger().write(QStringLiteral("5§§§§engine failed"));
    Logger().write(QStringLiteral("3§§§§engine info"));
    Logger().level(Level::info).log("application");
    EXPECT_EQ(capture.lines(), (QStringList{QStringLiteral("E D: no separator"), QStringLiteral("E W: warned"),
                                            QStringLiteral("E E: engine failed"), QStringLiteral("E I: engine info"),
                                            QStringLiteral("A I: application")}));
}

TEST(Logger, KeywordFilterMatchesTheWholeLineIgnoringCase)
{
    KesaLoggerConfig config;
    // The keyword is in capitals and the line has "Preset", which still matches. The Startup line
    // holds no keyword and is refused.
    config.loadFromYaml(QStringLiteral("keywords:\n  - PRESET\n"));
    EXPECT_TRUE(config.hasToLog(QStringLiteral("[Preset] saved")));
    EXPECT_FALSE(config.hasToLog(QStringLiteral("[Startup] Realm startup begin")));

    struct Case {
        const char* yaml;
    };
    // Anything unreadable means no filter at all.
    for (const char* yaml : {"", "keywords: preset", "other: [preset]", "keywords: [unclosed", "- a\n- b"}) {
        // The texts are, in turn, empty, a plain value instead of a list, another key, broken YAML
        // and a list at the top level. A fresh config for each keeps keywords from carrying over.
        KesaLoggerConfig lenient;
        lenient.loadFromYaml(QString::fromUtf8(yaml));
        EXPECT_TRUE(lenient.keywords().isEmpty()) << yaml;
        EXPECT_TRUE(lenient.hasToLog(QStringLiteral("[Startup] anything"))) << yaml;
    }
}

TEST(Logger, ShippedKeywordFileLoads)
{
    LogCapture capture;
    capture.init();
    // Stops the test here on null, as the next line dereferences the pointer.
    ASSERT_NE(Logger::config(), nullptr);
    EXPECT_TRUE(Logger::config()->hasToLog(QStringLiteral("[Startup] anything")));
}

TEST(Logger, LineTimeFormat)
{
    // Milliseconds and microseconds are padded to three digits each: 7 and 42 give "007" and
    // "042", joined to "007042".
    EXPECT_EQ(Logger::formatLineTime(9, 5, 3, 7, 42), QStringLiteral("09:05:03.007042"));
    EXPECT_EQ(Logger::formatLineTime(23, 59, 59, 999, 999), QStringLiteral("23:59:59.999999"));
    EXPECT_EQ(Logger::formatLineTime(0, 0, 0, 0, 0), QStringLiteral("00:00:00.000000"));
}

TEST(Logger, LogFileNameTable)
{
    const QDateTime start(QDate(2024, 6, 11), QTime(14, 3, 7));
    struct Case {
        std::optional<QString> id;
        const char* expected;
    };
    // At most four characters of the id are used: "3f9a77b2" gives "3f9a" and "ab" stays whole.
    // Without an id the field is empty, but its underscores remain, hence the two in a row.
    const Case cases[] = {
        {QStringLiteral("3f9a77b2"), "SR_log_1.2.3.4_DESK-DESK_3f9a_20240611-140307.log"},
        {QStringLiteral("ab"), "SR_log_1.2.3.4_DESK-DESK_ab_20240611-140307.log"},
        {std::nullopt, "SR_log_1.2.3.4_DESK-DESK__20240611-140307.log"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Logger::logFileName(QStringLiteral("1.2.3.4"), QStringLiteral("DESK"), QStringLiteral("DESK"), c.id,
                                      start),
                  QString::fromLatin1(c.expected));
    }
}

TEST(Logger, LogFileLiesInTheLogsFolderAndUsesTheStoredDeviceId)
{
    LogCapture capture;
    // Must come before init, which fixes the file name.
    DeviceIdStorage::setDeviceId(QStringLiteral("ab"));
    capture.init();
    // Cleared again so that later tests do not find this id. The path read below still contains
    // "ab", because it was settled at init.
    DeviceIdStorage::setDeviceId(std::nullopt);
    const QFileInfo info(Logger::logPath());
    EXPECT_EQ(info.absolutePath(), QDir(capture.documentsPath()).filePath(QStringLiteral("logs")));
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("SR_log_")));
    EXPECT_TRUE(info.fileName().contains(QStringLiteral("_DESK-DESK_ab_")));
    Logger().info(LogModule::startup, "written");
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("A I: [Startup] written")});
}

TEST(Logger, FallsBackToTheTemporaryFolderWhenTheLogsFolderCannotBeMade)
{
    LogCapture capture;
    // A file where the logs folder should be makes the folder impossible to create.
    QFile blocker(QDir(capture.documentsPath()).filePath(QStringLiteral("logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    capture.init();
    EXPECT_EQ(QFileInfo(Logger::logPath()).absolutePath(), QDir::tempPath() + QStringLiteral("/sonorell_test_logs"));
    Logger().info(LogModule::startup, "still written");
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("A I: [Startup] still written")});
    // The fallback file lies outside the capture's documents folder, so the test removes it
    // itself.
    QFile::remove(Logger::logPath());
}

TEST(Logger, SecondInitFails)
{
    LogCapture capture;
    capture.init();
    EXPECT_ANY_THROW(waitForTask(Logger::init(nullptr)));
}

TEST(Logger, UnknownModuleIsAContractFailureButStillWritten)
{
    LogCapture capture;
    capture.init();
    // The broken contract is reported first, but the message is not lost: it follows under the tag
    // [Unknown].
    Logger().info(LogModule::unknown, "text");
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("A E: [C:Contracts] Assertion failed. Message: Logger module unknown must not be used")));
    EXPECT_EQ(lines[1], QStringLiteral("A I: [Unknown] text"));
}

TEST(Logger, NullMessageLogsOnlyTheContractFailure)
{
    LogCapture capture;
    capture.init();
    // Unlike an unknown module, a null message leaves nothing to write, so the contract failure is
    // the single line.
    Logger().info(LogModule::startup, nullptr);
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("A E: [C:Contracts] Assertion failed. Message: Message object is null")));
}

TEST(Logger, FunctionEntryLinesOnlyInDeveloperMode)
{
    for (bool developer : {false, true}) {
        LogCapture capture(developer);
        capture.init();
        Logger().logFunctionEntered(Level::info, QStringLiteral("extra"));
        Logger().logFunctionLeaving(Level::info);
        const QStringList lines = capture.lines();
        if (!developer) {
            EXPECT_TRUE(lines.isEmpty());
            // No lines were written in this round, so the indexed checks below must be skipped.
            continue;
        }
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("A I: Function entered: "))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", extra")));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("A I: Function leaving: ")));
    }
}
