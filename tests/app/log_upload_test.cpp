/*
 * Follows a log upload from the files on disk to the request that a local server receives: logs
 * and database are packed into a zip, sent, and the recorded body is unpacked again and compared.
 * The fixture starts the application, points the shared Storage at that server and remembers the
 * real database path. The table tests run several cases in one application, so they first undo
 * what an earlier case left in the folders, the network switch and the log counts. Outcomes are
 * read from the dialog, the captured log and the package left on disk. The typing animation is
 * tested apart from this, on a virtual clock.
 */
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/loopback_server.h"
#include "support/switchable_connectivity.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/services/storage/storage.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/indicators/typing_text.h"
#include "core/global_data/global_data.h"
#include "features/drawer/services/engine_log_sender.h"
#include "features/drawer/services/sr_zip_package_creator.h"
#include "features/drawer/view/log_upload/send_engine_log_screen.h"
#include "support/virtual_animation_clock.h"
#include "utils/logger/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QUrlQuery>

#include <zip.h>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

struct ZipEntry {
    QString name;
    // The unpacked content, as zip_fread delivers it.
    QByteArray bytes;
};

// The entries of a zip package in their stored order, read back with libzip.
QList<ZipEntry> zipEntries(const QByteArray& package)
{
    QList<ZipEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. The source reads from the caller's bytes, so
    // package has to outlive the archive.
    zip_source_t* source = zip_source_buffer_create(package.constData(), package.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (archive == nullptr) {
        // An archive that opened owns its source and releases it on closing. When opening fails,
        // the source still belongs to this function.
        if (source) {
            zip_source_free(source);
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and an empty list goes back. Callers that take the first or last entry rely on
        // a readable package.
        ADD_FAILURE() << "not a zip package: " << zip_error_strerror(&error);
        zip_error_fini(&error);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_index(archive, index, 0, &stat);
        // stat.size is the unpacked size, so one read fills the buffer.
        QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        entries.append({ QString::fromUtf8(zip_get_name(archive, index, ZIP_FL_ENC_GUESS)), bytes });
    }
    zip_close(archive);
    zip_error_fini(&error);
    return entries;
}

QStringList namesOf(const QList<ZipEntry>& entries)
{
    QStringList names;
    for (const ZipEntry& entry : entries) {
        names << entry.name;
    }
    return names;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program after its start-up, its logs folder in the profile's documents folder and its
// database on the encrypted file; the logger's own file lies in a folder of its own, so the
// logs folder holds only what a test puts there. Uploads reach the loopback cloud file store.
class LogUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.init(nullptr);
        harness.start();
        logs = waitForTask(Logger::getLogFolder());
        ASSERT_TRUE(QDir().mkpath(logs));
        // Remembered because makeDatabaseUnreadable() replaces the path in the shared data.
        // TearDown and the table of attempts put it back from here.
        database = GlobalData::instance().filePaths.databasePath;
        ASSERT_TRUE(QFile::exists(database));

        ASSERT_TRUE(store.start());
        // The server's part of a successful upload: an anonymous sign-in that gives a token, the
        // upload itself, and the address under which the file can be fetched.
        store.setResponse(
            "POST", QStringLiteral("/store/auth/anonymous"), ScriptedResponse::json(R"({"idToken":"tok"})"));
        store.setResponse("POST", QStringLiteral("/store/files"), ScriptedResponse::json("{}"));
        store.setResponse("GET", QStringLiteral("/store/files/download-url"),
            ScriptedResponse::json(R"({"downloadUrl":"https://files.invalid/log"})"));
        Storage::setInstance(
            std::make_unique<Storage>(std::make_shared<HttpCloudFileStore>(CloudFileStoreSettings {
                                          store.url(QStringLiteral("/store")), QStringLiteral("key") }),
                [] { return Util::hasInternetConnection(); }));
    }

    void TearDown() override
    {
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        // The real path goes back before the harness stops, so that the shutdown does not meet the
        // folder put in the database's place.
        GlobalData::instance().filePaths.databasePath = database;
        // The instance is shared and points at this fixture's server, which ends with the fixture.
        Storage::setInstance(nullptr);
        harness.stop();
    }

    // A log file written `minutesAgo` minutes before now.
    QString writeLog(const QString& name, int minutesAgo)
    {
        const QString path = QDir(logs).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("lines of %1\n").arg(name).toUtf8());
        // Written out first: the flush at close would otherwise stamp the time anew.
        file.flush();
        // Qt sets a file time on an open file, so this comes before the file closes at the end of
        // the scope. Minutes become seconds: 90 gives -5400.
        file.setFileTime(
            QDateTime::currentDateTime().addSecs(-60LL * minutesAgo), QFileDevice::FileModificationTime);
        return path;
    }

    // Three logs written out of name order; the newest keeps its version's dots in its name.
    void writeLogs()
    {
        // By age, at 90, 30 and 1 minutes, the order is a, b, c, which is also the order of the
        // names. They are written as b, c, a, so the order of creation would not pass for either.
        writeLog(QStringLiteral("SR_log_1.36.2.1_b.log"), 30);
        writeLog(QStringLiteral("SR_log_1.36.3.33929_c.log"), 1);
        writeLog(QStringLiteral("SR_log_1.36.1.7_a.log"), 90);
    }

    // The database as a folder: it exists, but cannot be read as a file.
    void makeDatabaseUnreadable()
    {
        const QString locked = QDir(harness.profilePath()).filePath(QStringLiteral("locked.db"));
        ASSERT_TRUE(QDir().mkpath(locked));
        GlobalData::instance().filePaths.databasePath = locked;
    }

    // The request for the download address goes to a longer path and is not meant to be counted as
    // an upload.
    QList<RecordedRequest> uploads() const { return store.requestsTo(QStringLiteral("/store/files")); }

    static QString uploadedName(const RecordedRequest& upload)
    {
        // The name is decoded first, so that an encoded slash counts as a separator and any folder
        // in front is dropped: "x%2Fa.zip" gives "a.zip".
        return QFileInfo(QUrlQuery(upload.query).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded))
            .fileName();
    }

    // Opening the dialog is enough to start sending; nothing is tapped. The dialog is left open
    // after its outcome is read, so a caller can take a picture and has to close it itself.
    QString runDialog()
    {
        startDetached(SendEngineLogScreen::open(&window.host));
        drainDialogEvents();
        auto* screen = qobject_cast<SendEngineLogScreen*>(window.top()->content());
        EXPECT_NE(screen, nullptr);
        // The expectation above does not stop the function, so null needs its own way out.
        if (!screen) {
            return {};
        }
        EXPECT_TRUE(harness.runUntil([&] { return !screen->isSending(); }));
        return screen->outcomeLabel()->text();
    }

    LogCapture log;
    AppHarness harness;
    // Taken from the harness, so it has to be declared after it.
    SwitchableConnectivity* connectivity = &harness.network();
    LoopbackServer store;
    DialogWindow window;
    QString logs;
    QString database;
};

TEST_F(LogUploadTest, PackagesTheLogFilesOldestFirstByFileName)
{
    writeLogs();
    // Neither a link nor a folder in the logs folder goes into the package.
    ASSERT_TRUE(QFile::link(database, QDir(logs).filePath(QStringLiteral("zz_link.log"))));
    ASSERT_TRUE(QDir(logs).mkdir(QStringLiteral("old")));
    // An older package of the same name is replaced.
    const QString zipPath = QFileInfo(logs).dir().filePath(QStringLiteral("SR_log_1.36.3.33929_c.zip"));
    QFile stale(zipPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    const QStringList logNames { QStringLiteral("SR_log_1.36.1.7_a.log"),
        QStringLiteral("SR_log_1.36.2.1_b.log"), QStringLiteral("SR_log_1.36.3.33929_c.log") };
    // The first round has to replace the stale file, the second starts without a package because
    // cleanUp() has removed it.
    for (const bool withDatabase : { true, false }) {
        SRZipPackageCreatorResult result = waitForTask(SRZipPackageCreator(withDatabase).getZipArchive());
        ASSERT_TRUE(result.isValid()) << withDatabase;
        EXPECT_EQ(result.zipName, QStringLiteral("SR_log_1.36.3.33929_c.zip"));
        EXPECT_EQ(result.zipPath, zipPath);
        EXPECT_EQ(result.currentLogFile, QDir(logs).filePath(logNames.last()));

        const QList<ZipEntry> entries = zipEntries(fileBytes(zipPath));
        QStringList expected = logNames;
        if (withDatabase) {
            // By its file name alone: no folder of the profile, no absolute entry name.
            expected << QFileInfo(database).fileName();
        }
        EXPECT_EQ(namesOf(entries), expected) << withDatabase;
        EXPECT_EQ(entries.first().bytes, QByteArray("lines of SR_log_1.36.1.7_a.log\n"));
        if (withDatabase) {
            // Compared with the file on disk, so the database has to go in byte for byte.
            EXPECT_EQ(entries.last().bytes, fileBytes(database));
        }

        const QString text = result.toString();
        // Checked before cleanUp(), as the expected size is read from the file which that call
        // removes.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Zip upload data:\nCurrent log filename : ")
            + *result.currentLogFile + QStringLiteral("\nUpload zip\n - Filename : ") + zipPath
            + QStringLiteral("\n - Size     : ") + QString::number(QFileInfo(zipPath).size())
            + QStringLiteral(" bytes\nLog files : \n")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(" - SR_log_1.36.1.7_a.log\n - SR_log_1.36.2.1_b.log\n - "
                                                 "SR_log_1.36.3.33929_c.log\n")));

        SRZipPackageCreator::cleanUp(result);
        // Deleting the package marks the result but does not make it invalid; its paths can still
        // be reported.
        EXPECT_TRUE(result.isDeleted);
        EXPECT_TRUE(result.isValid());
        EXPECT_FALSE(QFile::exists(zipPath));
    }
}

TEST_F(LogUploadTest, AnEmptyLogsFolderGivesNoPackage)
{
    // A missing logs folder is made first.
    ASSERT_TRUE(QDir(logs).removeRecursively());
    // The database is asked for and exists, but it does not make a package by itself: without a
    // log the result stays invalid.
    SRZipPackageCreatorResult result = waitForTask(SRZipPackageCreator(true).getZipArchive());
    EXPECT_TRUE(QFileInfo(logs).isDir());
    EXPECT_FALSE(result.isValid());
    EXPECT_FALSE(result.zipFile.has_value());
    EXPECT_EQ(result.toString(), QStringLiteral("_SRZipPackageCreatorResult not valid"));
    // Nothing was made, so there is nothing to delete and the mark stays unset.
    SRZipPackageCreator::cleanUp(result);
    EXPECT_FALSE(result.isDeleted);
}

TEST_F(LogUploadTest, EachAttemptShowsItsOutcome)
{
    // The logger's own file lies outside the logs folder. It is what gets sent when no package can
    // be made or none gets through.
    const QString currentLog = QFileInfo(Logger::logPath()).fileName();
    const QString package = QStringLiteral("SR_log_1.36.3.33929_c.zip");
    const QStringList logNames { QStringLiteral("SR_log_1.36.1.7_a.log"),
        QStringLiteral("SR_log_1.36.2.1_b.log"), QStringLiteral("SR_log_1.36.3.33929_c.log") };
    const QString offline = QString::fromLatin1(EngineLogSender::kOffline);
    const QString notValid = QString::fromLatin1(EngineLogSender::kNotValid);
    const QString failed = QString::fromLatin1(EngineLogSender::kFallbackFailed);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString shown;
        // The status the last log line names.
        QString status;
        // The uploads the store received, by file name, and the entries of the last one's package.
        QStringList uploaded;
        QStringList entries;
        // A package whose upload failed stays beside the logs folder.
        bool packageLeft = false;
    };
    // An empty folder still leads to one upload, the logger's current file, yet the outcome shown
    // is that the package was not valid.
    const QList<Case> cases {
        { "offline",
            [&] {
                writeLogs();
                // The logs are there, but without a network no request is made and no package
                // stays behind.
                connectivity->online = false;
            },
            offline, offline, {}, {} },
        { "empty logs folder", [] {}, notValid, notValid, { currentLog }, {} },
        { "unreadable database",
            [&] {
                writeLogs();
                // The database cannot be packed, so the package is sent with the logs alone, and
                // the user is still told of a success.
                makeDatabaseUnreadable();
            },
            package + QStringLiteral(" is sent!"), QStringLiteral("Success"), { package }, logNames },
        { "success", [&] { writeLogs(); }, package + QStringLiteral(" is sent!"), QStringLiteral("Success"),
            { package }, logNames + QStringList { QFileInfo(database).fileName() } },
        { "every upload failing",
            [&] {
                writeLogs();
                // Three uploads are tried in turn: the package, the package once more, and then
                // the current log. The package stays on disk, since nothing got through.
                store.setResponse("POST", QStringLiteral("/store/files"), ScriptedResponse::json("{}", 500));
            },
            failed, failed, { package, package, currentLog }, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty folder, the network on, the real database and a server
        // that accepts uploads, so the cases do not depend on their order.
        QDir(logs).removeRecursively();
        QDir().mkpath(logs);
        QFile::remove(QFileInfo(logs).dir().filePath(package));
        connectivity->online = true;
        GlobalData::instance().filePaths.databasePath = database;
        store.setResponse("POST", QStringLiteral("/store/files"), ScriptedResponse::json("{}"));
        store.clearRequests();
        const QString statusLine = QStringLiteral("ZipUpload: Uploaded zip package. Status: ") + c.status;
        // The capture runs through the whole test, and two cases end with the same status.
        // Counting before and after shows that this case added exactly one line.
        const qsizetype statusLines = log.messagesContaining(statusLine).size();
        // Runs after the reset above, which would otherwise undo what the case sets up.
        c.arrange();

        EXPECT_EQ(runDialog(), c.shown);
        QStringList uploaded;
        for (const RecordedRequest& upload : uploads()) {
            uploaded << uploadedName(upload);
        }
        EXPECT_EQ(uploaded, c.uploaded);
        // Cases without expected entries may have no upload at all, and last() needs a list that
        // is not empty.
        if (!c.entries.isEmpty()) {
            EXPECT_EQ(namesOf(zipEntries(uploads().last().body)), c.entries);
        }
        EXPECT_EQ(QFile::exists(QFileInfo(logs).dir().filePath(package)), c.packageLeft);
        EXPECT_EQ(log.messagesContaining(statusLine).size(), statusLines + 1);
        if (QString::fromLatin1(c.name) == QStringLiteral("success")) {
            saveToGalleryInBothPalettes(window.host, QStringLiteral("log_upload_sent"));
        }

        window.top()->close();
        drainDialogEvents();
    }
    // This total covers the five cases together and matches the two that end in success. The
    // current log sent for the empty folder also gets through, but adds no such line.
    EXPECT_EQ(
        log.messagesContaining(QStringLiteral("ZipUpload: Download url:https://files.invalid/log")).size(),
        2);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("ZipUpload: Zip creation failed. Exception:")).size(), 3);
}

// With no store to send to, nothing is reported sent and nothing deleted: the dialog names the
// file to send by hand, whether online or not.
TEST_F(LogUploadTest, WithoutAStoreThePackageIsKeptAndItsPathShown)
{
    // Takes the place of the fixture's Storage with settings that name no store. The network check
    // stays the same, so the cases can show that being online makes no difference.
    Storage::setInstance(
        std::make_unique<Storage>(std::make_shared<HttpCloudFileStore>(CloudFileStoreSettings {}),
            [] { return Util::hasInternetConnection(); }));
    const QString package = QFileInfo(logs).dir().filePath(QStringLiteral("SR_log_1.36.3.33929_c.zip"));
    const QStringList entries { QStringLiteral("SR_log_1.36.1.7_a.log"),
        QStringLiteral("SR_log_1.36.2.1_b.log"), QStringLiteral("SR_log_1.36.3.33929_c.log"),
        QFileInfo(database).fileName() };
    struct Case {
        const char* name;
        bool withLogs;
        bool online;
        // What is kept and shown.
        QString kept;
    };
    const QList<Case> cases {
        { "online", true, true, package },
        { "offline", true, false, package },
        { "empty logs folder", false, true, Logger::logPath() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(logs).removeRecursively();
        QDir().mkpath(logs);
        QFile::remove(package);
        connectivity->online = c.online;
        if (c.withLogs) {
            writeLogs();
        }
        // The path is shown as the platform writes it: on Windows with backslashes, elsewhere
        // unchanged.
        const QString shown
            = QString::fromLatin1(EngineLogSender::kNotConfigured) + QDir::toNativeSeparators(c.kept);
        const QString statusLine = QStringLiteral("ZipUpload: Uploaded zip package. Status: ") + shown;
        const qsizetype statusLines = log.messagesContaining(statusLine).size();

        EXPECT_EQ(runDialog(), shown);
        // The package outlives the attempt exactly when there were logs to pack, since the user is
        // asked to send that file.
        EXPECT_EQ(QFile::exists(package), c.withLogs);
        if (c.withLogs) {
            EXPECT_EQ(namesOf(zipEntries(fileBytes(package))), entries);
        }
        EXPECT_EQ(log.messagesContaining(statusLine).size(), statusLines + 1);

        window.top()->close();
        drainDialogEvents();
    }
    // The fixture's server has been listening all along, so even a sign-in request from one of the
    // cases would be seen here.
    EXPECT_TRUE(store.requests().isEmpty());
}

TEST(LogUploadTypingText, TypesOneCharacterPerStepThenPausesAndStartsOver)
{
    // Time moves when the test advances it, so the steps below are exact and need no waiting.
    VirtualAnimationClock frames;
    TypingText typing(QStringLiteral("Send"), 16, Qt::white, frames.clock());
    EXPECT_EQ(typing.shownText(), QStringLiteral("_"));
    frames.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(typing.shownText(), QStringLiteral("S_"));
    // At 200 ms a character, 800 ms in total give the four letters of "Send". The underscore stays
    // behind the text as a cursor.
    frames.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(typing.shownText(), QStringLiteral("Send_"));
    // The complete text stays for a second, then typing starts over.
    frames.advance(std::chrono::milliseconds(800));
    EXPECT_EQ(typing.shownText(), QStringLiteral("Send_"));
    // The word was complete at 800 ms and the pause lasts 1000 ms: at 1600 ms it still stands, at
    // 1800 ms the typing begins again with the cursor alone.
    frames.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(typing.shownText(), QStringLiteral("_"));
}

} // namespace
