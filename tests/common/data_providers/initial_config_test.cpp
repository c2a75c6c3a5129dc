/*
 * Checks how the data folders are read from a JSON config and where that config comes from. The
 * parsing tests pass JSON straight to SRInitialConfig::fromJson, which answers bad input with a
 * default config and a log line instead of throwing. The handler tests follow the lookup order:
 * the file beside the executable first, then the asset, then no value with a contract failure. The
 * fixture swaps the global exception handler and contract hooks in SetUp and must put them back in
 * TearDown.
 */
#include "common/data_providers/initial_config/sr_initial_config_handler.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"
#include "support/virtual_timers.h"
#include "utils/contracts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace sonorell;
using sonorell::waitForTask;

namespace {

// Searched for as part of a message, since the log adds a prefix before it and the error with its
// stack after it.
constexpr const char* kErrorLine = "Windows initial file config parsing failed. Setting data paths to default ones. Error:";

// Keeps each test apart from the real environment: a temporary folder plays the executable's
// folder, and contract failures are collected in a list.
class InitialConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed value makes the expanded paths predictable whoever runs the test.
        qputenv("SR_TEST_PROFILE", "/home/gm");
        SRExceptionHandler::Dependencies deps;
        deps.scheduler = &timers;
        // The upload hooks do nothing, so errors reported during a test do not leave the process.
        deps.uploadWithError = [](std::exception_ptr, QString) {};
        deps.uploadWithoutError = [] {};
        SRExceptionHandler::setInstanceForTesting(std::make_unique<SRExceptionHandler>(deps));
        // With throwing switched off, a broken contract reaches the callback and can be counted
        // while getConfig still returns its result.
        Contracts::setThrowEnabled(false);
        Contracts::setFailureCallback([this](const QString& message) { contractFailures.append(message); });
    }
    // The callback captures this and the handler holds a pointer to timers, so both must be gone
    // before the fixture's members are destroyed.
    void TearDown() override
    {
        Contracts::setFailureCallback({});
        Contracts::setThrowEnabled(true);
        SRExceptionHandler::setInstanceForTesting(nullptr);
        qunsetenv("SR_TEST_PROFILE");
    }

    // Truncates an earlier file, which lets one test try several contents in turn.
    void writeBesideExecutable(const QByteArray& content) const
    {
        QFile file(QDir(executable.path()).filePath(QStringLiteral("initial_config.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The handler is a temporary that lives until the end of the full expression, so the wait has
    // to happen inside it. By default the asset is the one built into the Qt resources; a test can
    // pass another path to make it missing.
    std::optional<SRInitialConfig> getConfig(const QString& asset = QStringLiteral(":/assets/config/initial_config.json")) const
    {
        return waitForTask(SRInitialConfigHandler(executable.path(), asset).getConfig());
    }

    tests::InitialisedLogCapture log;
    tests::VirtualTimers timers;
    QTemporaryDir executable;
    QStringList contractFailures;
};

} // namespace

// Version tells the outcomes apart: a readable config without a version gets 1, while the fallback
// has 0 and empty paths. A fallback drops everything, so {"version":3} does not keep its 3. One
// value of the wrong type, such as a number for a directory, is enough to cause it.
TEST_F(InitialConfigTest, FromJsonCases)
{
    struct Case {
        const char* json;
        int version;
        QString support;
        QString documents;
        QString cache;
        bool errorLine;
    };
    const Case cases[] = {
        {R"({"version":2,"filesystem":{"windows":{"supportDirectory":"S","documentsDirectory":"D","cacheDirectory":"C"}}})",
         2, "S", "D", "C", false},
        {R"({"filesystem":{"windows":{"documentsDirectory":"D"}}})", 1, "", "D", "", false},
        {R"({"filesystem":{"windows":{}}})", 1, "", "", "", false},
        // No "filesystem" means no "windows" block: the fallback.
        {R"({"version":3})", 0, "", "", "", true},
        {R"({"version":3,"filesystem":{}})", 0, "", "", "", true},
        {R"({"filesystem":{"windows":[]}})", 0, "", "", "", true},
        {R"({"filesystem":{"windows":{"supportDirectory":5}}})", 0, "", "", "", true},
        {R"({"version":"2","filesystem":{"windows":{}}})", 0, "", "", "", true},
        {R"([1,2])", 0, "", "", "", true},
    };
    for (const Case& c : cases) {
        // One log serves all rows, so the lines are counted before and after. For the second
        // failing row that is 1 before and 2 after, which gives the expected 1.
        const int errorsBefore = static_cast<int>(log.messagesContaining(QString::fromUtf8(kErrorLine)).size());
        const SRInitialConfig config = SRInitialConfig::fromJson(parseJson(QByteArray(c.json)));
        EXPECT_EQ(config.version, c.version) << c.json;
        EXPECT_EQ(config.filesystem.windows.supportDirectory, c.support) << c.json;
        EXPECT_EQ(config.filesystem.windows.documentsDirectory, c.documents) << c.json;
        EXPECT_EQ(config.filesystem.windows.cacheDirectory, c.cache) << c.json;
        const int errors = static_cast<int>(log.messagesContaining(QString::fromUtf8(kErrorLine)).size()) - errorsBefore;
        EXPECT_EQ(errors, c.errorLine ? 1 : 0) << c.json;
    }
    const QStringList errorLines = log.messagesContaining(QString::fromUtf8(kErrorLine));
    // Stops here on an empty list, because first() below needs an element.
    ASSERT_FALSE(errorLines.isEmpty());
    EXPECT_TRUE(errorLines.first().startsWith(QStringLiteral("[Config] ")));
    EXPECT_TRUE(errorLines.first().contains(QStringLiteral(", Stack:")));
}

// Three spellings are expanded: $NAME, ${NAME} and %NAME%. A variable that is not set stays in the
// path as written instead of becoming empty text.
TEST_F(InitialConfigTest, PathsHaveTheirVariablesExpandedAndWriteBack)
{
    const SRInitialConfig config = SRInitialConfig::fromJson(parseJson(QByteArray(
        R"({"filesystem":{"windows":{"supportDirectory":"$SR_TEST_PROFILE/s","documentsDirectory":"%SR_TEST_PROFILE%/Documents/Sonorell","cacheDirectory":"${SR_TEST_PROFILE}/c/%SR_TEST_UNSET%"}}})")));
    EXPECT_EQ(config.filesystem.windows.supportDirectory, QStringLiteral("/home/gm/s"));
    EXPECT_EQ(config.filesystem.windows.documentsDirectory, QStringLiteral("/home/gm/Documents/Sonorell"));
    EXPECT_EQ(config.filesystem.windows.cacheDirectory, QStringLiteral("/home/gm/c/%SR_TEST_UNSET%"));
    // Writing back gives the expanded paths, not the placeholders, and the version 1 that the
    // input left out.
    EXPECT_EQ(jsonText(config.toJson()),
              QStringLiteral(R"({"version":1,"filesystem":{"windows":{"supportDirectory":"/home/gm/s",)"
                             R"("documentsDirectory":"/home/gm/Documents/Sonorell","cacheDirectory":"/home/gm/c/%SR_TEST_UNSET%"}}})"));
}

// Version 4 identifies the source, as the shipped asset has version 1. The single log line shows
// that the asset is not even tried.
TEST_F(InitialConfigTest, TheFileBesideTheExecutableWins)
{
    writeBesideExecutable(R"({"version":4,"filesystem":{"windows":{"documentsDirectory":"%SR_TEST_PROFILE%/Docs"}}})");
    const auto config = getConfig();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->version, 4);
    EXPECT_EQ(config->filesystem.windows.documentsDirectory, QStringLiteral("/home/gm/Docs"));
    EXPECT_EQ(log.messagesContaining(QStringLiteral("[Config]")),
              QStringList{QStringLiteral("[Config] Fetching data locations from app's custom initial file")});
    EXPECT_TRUE(contractFailures.isEmpty());
}

TEST_F(InitialConfigTest, WithoutItTheShippedAssetIsRead)
{
    const auto config = getConfig();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->version, 1);
    // Just the end is compared, because the part before it depends on the machine's environment.
    EXPECT_TRUE(config->filesystem.windows.documentsDirectory.endsWith(QStringLiteral("/Documents/Sonorell")));
    EXPECT_FALSE(config->filesystem.windows.supportDirectory.isEmpty());
    EXPECT_FALSE(config->filesystem.windows.cacheDirectory.isEmpty());
    // The lines follow the lookup step by step: custom file tried, not found, default tried, asset
    // taken.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("[Config]")),
              (QStringList{QStringLiteral("[Config] Fetching data locations from app's custom initial file"),
                           QStringLiteral("[Config] Initial config file not found at app's folder."),
                           QStringLiteral("[Config] Fetching data locations from default initial file"),
                           QStringLiteral("[Config] Initial config file taken from asset folder.")}));
}

// With both files absent the result is an empty optional, not a default config, and the contract
// callback fires once. The message names the usual asset path, not the path passed in here.
TEST_F(InitialConfigTest, NeitherFileGivesNothingAndIsReported)
{
    const auto config = getConfig(executable.filePath(QStringLiteral("missing.json")));
    EXPECT_FALSE(config.has_value());
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("File not found : assets/config/initial_config.json")).isEmpty());
    EXPECT_EQ(contractFailures.size(), 1);
}

// The first content is not JSON at all; the second parses but is no object. Handing "[]" to
// fromJson would give the fallback with version 0, so getting 1 shows that the handler went on to
// the asset.
TEST_F(InitialConfigTest, AnUnreadableFileBesideTheExecutableIsReportedAndTheAssetServes)
{
    for (const QByteArray& content : {QByteArray("{not json"), QByteArray("[]")}) {
        writeBesideExecutable(content);
        const auto config = getConfig();
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->version, 1);
    }
    // One line for each of the two contents. Falling back to the asset is no contract failure.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Initial config file at app's folder unreadable: ")).size(), 2);
    EXPECT_TRUE(contractFailures.isEmpty());
}
