/*
 * Builds zip archives from fixture packages, extracts them into a temporary folder and compares
 * the written tree, the log and the exceptions. The suite is parameterised, so its tests run once
 * with the extraction on the event loop and once in the background. Refused archives must leave no
 * trace, and damaged ones must raise at the caller in both modes. The last test pins down when the
 * work happens in relation to the event loop.
 */
#include "common/services/file_extractor/file_extractor.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/task_utils.h"
#include "support/fixture_package.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The extractor in both of its modes: on the event loop (developer mode) and in the background.
class FileExtractorTest : public ::testing::TestWithParam<bool> {
public:
    // Creates the target folder up front and switches the log to the mode under test. The
    // extractor is not told the mode directly; it follows this log setting.
    FileExtractorTest()
    {
        QDir(dir.path()).mkpath(QStringLiteral("out"));
        log.setDeveloperMode(GetParam());
    }

    // Writes to the same p.zip on each call, so a test that loops over cases works with one
    // archive path.
    QString zipOf(const FixturePackage& package) const
    {
        return package.writeZip(dir.filePath(QStringLiteral("p.zip")));
    }

    // Blocks until the extraction ends. An exception from the task comes out of this call, which
    // is what lets the tests wrap it in EXPECT_THROW.
    void extract(const QString& zip, FileExtractor::Settings settings = {})
    {
        waitForTask(FileExtractor(std::move(settings)).extract(zip, target()));
    }

    QString target() const { return dir.filePath(QStringLiteral("out")); }
    // The closing log line for a given archive. The number counts archive entries, folders
    // included.
    QString summary(const QString& zip, int files) const
    {
        return QStringLiteral("Extractor: Done extracting. Files:%1, from %2").arg(files).arg(zip);
    }

    QTemporaryDir dir;
    InitialisedLogCapture log;
};

// Names the two runs Developer and Background in place of the default index, so a failing mode can
// be read from the test name.
INSTANTIATE_TEST_SUITE_P(Modes, FileExtractorTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Developer" : "Background"; });

TEST_P(FileExtractorTest, WritesNestedEntriesBelowTheTargetWithTheirParents)
{
    // No entry declares the folder a/b, so the extractor has to create it for deep.kesamodel. The
    // noise is three buffers plus 17 bytes long, which forces several reads and a last one that is
    // only partly filled.
    FixturePackage package;
    package.json(QStringLiteral("h1.srasset"), { { "meta", { { "assetType", "local" } } } })
        .folder(QStringLiteral("a"))
        .file(QStringLiteral("a/b/deep.kesamodel"), QByteArray(3000, 'm'))
        .file(QStringLiteral("a/side.txt"), "side")
        .incompressible(QStringLiteral("noise.bin"), 3 * FileExtractor::kBufferSize + 17);
    const QString zip = zipOf(package);

    extract(zip);

    EXPECT_EQ(treeOf(target()), treeOf(package.writeFolder(dir.filePath(QStringLiteral("folder")))));
    EXPECT_EQ(readFileBytes(target() + QStringLiteral("/a/b/deep.kesamodel")), QByteArray(3000, 'm'));
    // Five entries: the four files and the folder entry a.
    EXPECT_EQ(log.messagesContaining(summary(zip, 5)).size(), 1);
}

TEST_P(FileExtractorTest, ArchiveOfFolderEntriesWritesNothingAndCountsThem)
{
    const QString zip = zipOf(FixturePackage()
                                  .folder(QStringLiteral("a"))
                                  .folder(QStringLiteral("a/b"))
                                  .folder(QStringLiteral("c")));

    extract(zip);

    EXPECT_TRUE(treeOf(target()).isEmpty());
    EXPECT_EQ(log.messagesContaining(summary(zip, 3)).size(), 1);
}

TEST_P(FileExtractorTest, LinkEntryIsWrittenAsPlainFile)
{
    // A zip keeps the target of a link as the entry's content. Written as a plain file, the entry
    // becomes a file holding the text "/etc/passwd".
    extract(zipOf(FixturePackage().link(QStringLiteral("model.kesamodel"), QStringLiteral("/etc/passwd"))));

    const QFileInfo written(target() + QStringLiteral("/model.kesamodel"));
    EXPECT_TRUE(written.isFile());
    // Needed besides isFile, because QFileInfo follows links and would also call a link to a file
    // a file.
    EXPECT_FALSE(written.isSymLink());
    EXPECT_EQ(readFileBytes(written.filePath()), QByteArray("/etc/passwd"));
}

// Each refusal comes before the first byte: the harmless entry in front is not written either.
TEST_P(FileExtractorTest, RefusedArchivesWriteNothingAndRaiseAtTheCaller)
{
    // Stands for the expected exception type, since a C++ type cannot be stored in a table row.
    enum class Raised { unsafePath, contentInstall };
    // An absolute path inside the temporary folder, so a file wrongly written there would appear
    // in the directory listing below.
    const QString hostile = dir.filePath(QStringLiteral("abs"));
    // The path cases include a/../b, which would resolve to a place inside the target and is
    // refused all the same. The free-space case replaces the probe with one answering 1999 bytes,
    // less than the 2000 bytes of its one big entry.
    const struct {
        const char* what;
        std::function<void(FixturePackage&)> entries;
        FileExtractor::Settings settings;
        Raised raised;
    } cases[] = {
        { "../x", [](FixturePackage& p) { p.file(QStringLiteral("../x"), "x"); }, {}, Raised::unsafePath },
        { "/abs", [&](FixturePackage& p) { p.file(hostile, "x"); }, {}, Raised::unsafePath },
        { "C:\\x", [](FixturePackage& p) { p.file(QStringLiteral("C:\\x"), "x"); }, {}, Raised::unsafePath },
        { "a\\..\\..\\x", [](FixturePackage& p) { p.file(QStringLiteral("a\\..\\..\\x"), "x"); }, {},
            Raised::unsafePath },
        { "a/../b", [](FixturePackage& p) { p.file(QStringLiteral("a/../b"), "x"); }, {},
            Raised::unsafePath },
        { "a/../../x", [](FixturePackage& p) { p.file(QStringLiteral("a/../../x"), "x"); }, {},
            Raised::unsafePath },
        { "too many entries",
            [](FixturePackage& p) {
                // With first.txt in front, the folder and its two files make four entries against
                // a limit of three, so folder entries count towards the limit.
                p.folder(QStringLiteral("f"))
                    .file(QStringLiteral("f/1"), "1")
                    .file(QStringLiteral("f/2"), "2");
            },
            { .maxEntries = 3 }, Raised::contentInstall },
        { "declared total over the bound",
            [](FixturePackage& p) {
                // Each file fits under 1000 bytes alone. Together with the 8 bytes of first.txt
                // they declare 1208, so it is the sum that is refused.
                p.file(QStringLiteral("big1"), QByteArray(600, 'b'))
                    .file(QStringLiteral("big2"), QByteArray(600, 'b'));
            },
            { .maxTotalBytes = 1000 }, Raised::contentInstall },
        { "declared total over the free space",
            [](FixturePackage& p) { p.file(QStringLiteral("big"), QByteArray(2000, 'b')); },
            { .freeBytes = [](const QString&) { return std::optional<qint64>(1999); } },
            Raised::contentInstall },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixturePackage package;
        package.file(QStringLiteral("first.txt"), "harmless");
        // Appended after the harmless entry, so an extractor that checked entries one by one while
        // writing would leave first.txt behind.
        c.entries(package);
        const QString zip = zipOf(package);

        if (c.raised == Raised::unsafePath) {
            EXPECT_THROW(extract(zip, c.settings), UnsafePathException);
        } else {
            EXPECT_THROW(extract(zip, c.settings), ContentInstallException);
        }
        EXPECT_TRUE(treeOf(target()).isEmpty());
        // Looks one level above the target, where "../x" and "a/../../x" would have landed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({ QStringLiteral("out"), QStringLiteral("p.zip") }));
        EXPECT_TRUE(log.messagesContaining(QStringLiteral("Done extracting")).isEmpty());
    }
}

TEST_P(FileExtractorTest, EntryInflatingPastItsDeclaredSizeFails)
{
    const QString zip
        = zipOf(FixturePackage().file(QStringLiteral("model.kesamodel"), QByteArray(200'000, 'z')));
    // The header now claims 1000 bytes while the data still inflates to 200,000, so the upfront
    // size check cannot catch it and the limit has to hold during inflation.
    ZipDamage::lowerDeclaredSize(zip, QStringLiteral("model.kesamodel"), 1000);

    EXPECT_THROW(extract(zip), ContentInstallException);
    // Allows a partial file up to the declared size, and also no file, for which QFileInfo reports
    // a size of 0.
    EXPECT_LE(QFileInfo(target() + QStringLiteral("/model.kesamodel")).size(), 1000);
}

TEST_P(FileExtractorTest, DamagedOrMissingArchivesRaiseAtTheCaller)
{
    FixturePackage package;
    package.file(QStringLiteral("h1.srasset"), "{}").incompressible(QStringLiteral("noise"), 4096);
    // Stored as it is, so that a byte of it can be changed in the archive.
    const QByteArray noise = package.entries().last().bytes;
    // Each case changes the finished archive on disk, and the last one removes it.
    const struct {
        const char* what;
        std::function<void(const QString& zip)> damage;
    } cases[] = {
        { "cut short", [](const QString& zip) { ZipDamage::cutShort(zip, QFileInfo(zip).size() / 2); } },
        { "spoiled directory", [](const QString& zip) { ZipDamage::spoilCentralDirectory(zip); } },
        { "content failing its CRC",
            [&](const QString& zip) {
                QByteArray bytes = readFileBytes(zip);
                // Finds the noise entry in the archive by its first 64 bytes, which works because
                // its content is stored unchanged.
                const qsizetype at = bytes.indexOf(noise.left(64));
                ASSERT_GE(at, 0);
                // Inverts one byte inside the 4096 bytes of noise. The archive structure stays
                // intact, so the checksum is what exposes the change.
                bytes[at + 100] = static_cast<char>(~bytes[at + 100]);
                // Opening with WriteOnly empties the old file. The QFile closes at the end of the
                // lambda, so the changed bytes are on disk before the extraction starts.
                QFile file(zip);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes);
            } },
        { "missing file", [](const QString& zip) { QFile::remove(zip); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, because the previous one left the archive damaged.
        const QString zip = zipOf(package);
        c.damage(zip);

        EXPECT_THROW(extract(zip), ContentInstallException);
    }
}

TEST_P(FileExtractorTest, SummaryIsLoggedOnTheEventLoopWhenTheWorkIsDone)
{
    // Large enough to keep the background run busy while the timer fires.
    const qint64 size = 48 * FileExtractor::kBufferSize;
    const QString zip = zipOf(FixturePackage().incompressible(QStringLiteral("noise.kesabank"), size));
    const bool developer = GetParam();

    // A zero-delay timer stands for the event loop's other work while the entry unpacks.
    bool done = false;
    int ticksWhileUnpacking = 0;
    QTimer ticker;
    ticker.setInterval(0);
    // Ticks after completion add nothing, so the count reflects only the time during the
    // extraction.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticksWhileUnpacking += done ? 0 : 1; });
    ticker.start();
    // The coroutine uses the lambda's captures after it suspends, so run has to stay alive until
    // the task is finished.
    auto run = [&]() -> QCoro::Task<void> {
        co_await FileExtractor().extract(zip, target());
        done = true;
    };
    // A QCoro task starts at once and runs to its first suspension, so the checks that follow see
    // the state before the event loop gets a turn.
    QCoro::Task<void> task = run();

    // In developer mode the work is done on the spot, the summary logged before extract returns.
    EXPECT_EQ(done, developer);
    EXPECT_EQ(log.messagesContaining(summary(zip, 1)).size(), developer ? 1 : 0);
    // The start line is expected in both modes before waiting, so it is logged ahead of any switch
    // to the background.
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Extractor: Start extracting: ") + zip).size(), 1);

    waitForTask(std::move(task));

    // In developer mode the event loop had no turn before done was set, so the count stays at 0;
    // in the background mode the timer must have fired at least once.
    EXPECT_EQ(ticksWhileUnpacking > 0, !developer);
    EXPECT_EQ(log.messagesContaining(summary(zip, 1)).size(), 1);
    EXPECT_EQ(QFileInfo(target() + QStringLiteral("/noise.kesabank")).size(), size);
}

} // namespace
