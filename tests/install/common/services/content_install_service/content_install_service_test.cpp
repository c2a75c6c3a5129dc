/*
 * Drives ContentInstallService with fake workers and checks which worker a package reaches, what
 * the caller sees and what stays on disk. RecordedDispatch fills the service's slots with workers
 * that append to one shared list, so the order of its entries is the order of dispatch. The usual
 * path is to zip a FixturePackage, pass it to extractAndMovingWorker, then compare the recorded
 * calls, the raised error and the temporary root. That root has a value only once a package has
 * been unpacked. A failed package keeps its folder until reset(), and several tests fail one on
 * purpose to have something left behind.
 */
#include "content_install_service_fixture.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "support/ended_process_lock.h"
#include "support/raised.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// A worker that writes down each call as "<slot>:<.srasset file name>".
class RecordingWorker final : public IFinalizableInstallWorker {
public:
    // The list is held by reference and must outlive the worker. In RecordedDispatch it is
    // declared before the worker map, so it is destroyed after it.
    RecordingWorker(QString slot, QStringList& calls, InstallResult result = InstallResult::installed)
        : m_slot(std::move(slot))
        , m_calls(calls)
        , m_result(result)
    {
    }

    // The candidate and the package name are ignored; the file name of the .srasset is enough to
    // tell which container was chosen.
    QCoro::Task<InstallResult> install(std::shared_ptr<DownloadedInstallCandidate>, QString,
        QString srassetFile, QStringList subFiles) override
    {
        // Written before the throw below, so a worker that fails still shows up in the list. A
        // test can then tell "ran and failed" from "was not reached".
        m_calls << m_slot + QLatin1Char(':') + QFileInfo(srassetFile).fileName();
        lastSubFiles = subFiles;
        if (throws) {
            throw ContentInstallException(srassetFile, QStringLiteral("worker failed"));
        }
        co_return m_result;
    }
    QCoro::Task<void> finalizeInstall() override
    {
        m_calls << m_slot + QStringLiteral(":finalize");
        co_return;
    }

    // Read at the time of the call, so a test may set it after the service has been built.
    bool throws = false;
    QStringList lastSubFiles;

private:
    QString m_slot;
    QStringList& m_calls;
    InstallResult m_result;
};

// The block that tells the service what a package holds. Version 2 is the usual one here; the map
// package in containerCases() passes 1.
Json block(const char* assetType, int version = 2)
{
    return Json { { "documentType", "asset" }, { "documentFormatVersion", version },
        { "assetType", assetType } };
}

Json metaDocument(const char* assetType)
{
    return Json { { "meta", block(assetType) } };
}

// Workers are shared between the service and the map below, so a test can change or inspect a
// worker the service is using. Building a second service replaces the map's entries: worker() then
// reaches those of the newest service, while calls goes on collecting from both.
class RecordedDispatch : public ContentInstallServiceTest {
public:
    // A service whose every slot records its calls; the workers stay reachable by slot.
    std::unique_ptr<ContentInstallService> recordingService()
    {
        ContentInstallService::Workers workers;
        // The braced list has one element type, so each target in it must point to the same type
        // of slot. The map worker is set on its own below.
        for (const auto& [slot, target] : { std::pair { "global", &workers.global },
                 { "music", &workers.music }, { "local", &workers.local }, { "sound", &workers.sound },
                 { "preset", &workers.preset }, { "skin", &workers.skin }, { "config", &workers.config },
                 { "universe", &workers.universe }, { "always", &workers.alwaysRun } }) {
            *target = m_workers[QLatin1String(slot)]
                = std::make_shared<RecordingWorker>(QLatin1String(slot), calls);
        }
        workers.musicMap = m_workers[QStringLiteral("map")]
            = std::make_shared<RecordingWorker>(QStringLiteral("map"), calls);
        return std::make_unique<ContentInstallService>(
            std::make_shared<const FileExtractor>(), parts.presets, std::move(workers));
    }

    // Throws std::out_of_range for an unknown slot name, and for any name before
    // recordingService() has run.
    RecordingWorker& worker(const QString& slot) { return *m_workers.at(slot); }

    QStringList calls;

private:
    std::map<QString, std::shared_ptr<RecordingWorker>> m_workers;
};

// One package and what its install must give. The expected calls are compared for failing packages
// too, where the empty default means that no worker was reached; the result is compared only on
// success.
struct ContainerCase {
    const char* name;
    FixturePackage package;
    // A part of the error's text; empty when the install succeeds.
    QString error = {};
    QStringList calls = {};
    InstallResult result = InstallResult::installed;
};

// Each name doubles as the zip's name and so as the package folder's name, which means it must be
// unique and fit for a path.
std::vector<ContainerCase> containerCases()
{
    const ReadyPackage config = ReadyPackage::of(ReadyPackage::Kind::config);
    const ReadyPackage universe = ReadyPackage::of(ReadyPackage::Kind::universe);
    // Ends where the path begins, because the folder differs with each service's root; the test
    // therefore looks for it as a part of the error.
    const QString invalid
        = QStringLiteral("ContentInstallException: Sub-folder is not a valid SRContainer.; Path=[");
    // Dispatch gives the kind worker first and the always-run worker second, with two exceptions:
    // a configuration runs only its own worker, and the type "unknown" runs none and returns
    // InstallResult::unknown. In DocumentWinsOverMeta both blocks are present, "global" in meta
    // and "skin" in document, and the skin worker is called. The upper-case x.SRASSET makes its
    // package fail even though a valid y.srasset lies beside it.
    return {
        { "FilesOnlyInASubFolder",
            FixturePackage().folder("inner").json("inner/a.srasset", metaDocument("global")), invalid },
        { "FirstSortedFileIsNoContainer", FixturePackage().file("a.kesamodel", "m").file("b.json", "{}"),
            invalid },
        { "UpperCaseExtensionSortsFirstAndFails",
            FixturePackage()
                .json("x.SRASSET", metaDocument("global"))
                .json("y.srasset", metaDocument("global")),
            invalid },
        // By whole names "a.b" would come first; by their last piece "z.a" does.
        { "TwoContainersTheLastPieceDecides",
            FixturePackage()
                .json("a.b.srasset", metaDocument("music"))
                .json("z.a.srasset", metaDocument("sound"))
                .file("sound.kesamodel", "m"),
            {}, { "sound:z.a.srasset", "always:z.a.srasset" } },
        { "DocumentWinsOverMeta",
            FixturePackage().json(
                "p.srasset", Json { { "meta", block("global") }, { "document", block("skin") } }),
            {}, { "skin:p.srasset", "always:p.srasset" } },
        { "UnknownAssetTypeRunsNoWorker", FixturePackage().json("p.srasset", metaDocument("unknown")), {}, {},
            InstallResult::unknown },
        { "AssetTypeIsMatchedExactly", FixturePackage().json("p.srasset", metaDocument("Global")),
            QStringLiteral("The assetType names no asset type.") },
        { "NeitherMetaNorDocument",
            FixturePackage().json("p.srasset", Json { { "global", block("global") } }),
            QStringLiteral("document") },
        { "MapPackageToTheMapAndAlwaysRunWorkers",
            FixturePackage().json("map.srasset", Json { { "meta", block("meta", 1) } }).file("map.csv", "x"),
            {}, { "map:map.srasset", "always:map.srasset" } },
        { "ConfigurationWithoutAlwaysRunWorker", FixturePackage().json("c.srasset", config.srasset), {},
            { "config:c.srasset" } },
        { "UniverseWithAlwaysRunWorker", FixturePackage().json("u.srasset", universe.srasset), {},
            { "universe:u.srasset", "always:u.srasset" } },
    };
}

} // namespace

// Walks through the table with a new service for each row, so a folder left by a failing row lies
// in a root of its own.
TEST_F(RecordedDispatch, TheFirstSortedExactContainerChoosesTheWorker)
{
    for (const ContainerCase& c : containerCases()) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture, not to the service, and would otherwise still hold the
        // entries of the row before.
        calls.clear();
        const auto service = recordingService();
        const QString zipPath = zip(c.package, QLatin1String(c.name));
        // Starts as failed, a value no row expects, so an install that never assigned it could not
        // pass as a success.
        InstallResult result = InstallResult::failed;
        const QString error
            = raisedText([&] { result = waitForTask(service->extractAndMovingWorker(candidate(zipPath))); });

        EXPECT_EQ(calls, c.calls);
        if (c.error.isEmpty()) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(leftIn(*service), QStringList()) << "the package folder is removed";
        } else {
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
            // The folder stays for the next reset.
            EXPECT_TRUE(
                QFileInfo(*service->temporaryRoot() + QLatin1Char('/') + QLatin1String(c.name)).isDir());
        }
    }
}

// Calls movingWorker directly on folders outside the temporary root, so no unpacking takes part.
TEST_F(RecordedDispatch, AnInvalidFolderNamesItsPathAndTheLogFramesTheDispatch)
{
    const auto service = recordingService();
    const QString folder = FixturePackage().file("a.txt", "x").writeFolder(parts.outsidePath() + "/loose");
    // The text is covered by the table above; here the exception's own path must be the folder
    // that was passed in.
    const auto invalid = raisedAs<InvalidSRContainerException>(
        [&] { waitForTask(service->movingWorker(candidate(folder), folder)); });
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->path(), folder);

    // The folder name ends in ".zipped" to show that the log line below gives the package as
    // "h42", without that ending.
    const QString good = FixturePackage()
                             .json("pack.srasset", metaDocument("local"))
                             .file("forest.kesamodel", "m")
                             .writeFolder(parts.outsidePath() + "/h42.zipped");
    EXPECT_EQ(waitForTask(service->movingWorker(candidate(good), good)), InstallResult::installed);
    // Counts both calls of this test. One of the three lines is the end line checked last, which
    // leaves two: the refused folder logs no end.
    EXPECT_EQ(linesWith(QStringLiteral("Moving worker")).size(), 3);
    EXPECT_EQ(linesWith(QStringLiteral("Installing asset type")),
        QStringList {
            QStringLiteral("I: [Installer] Installing asset type: local, AssetZipFile: h42, srassetFile: ")
            + good + QStringLiteral("/pack.srasset") });
    EXPECT_EQ(linesWith(QStringLiteral("Moving worker end")).size(), 1);
}

// The exception must reach the caller unchanged, and the always-run worker must not see a package
// whose own worker failed.
TEST_F(RecordedDispatch, AThrowingKindWorkerSkipsTheAlwaysRunWorker)
{
    const auto service = recordingService();
    worker(QStringLiteral("global")).throws = true;
    const QString zipPath
        = zip(FixturePackage().json("g.srasset", metaDocument("global")), QStringLiteral("h1"));
    EXPECT_THROW(waitForTask(service->extractAndMovingWorker(candidate(zipPath))), ContentInstallException);
    // A second entry "always:g.srasset" would mean that dispatch went on after the failure.
    EXPECT_EQ(calls, QStringList { "global:g.srasset" });
}

// Covers two leftovers: a folder already there under the package's name, and one that an
// unreadable archive leaves behind.
TEST_F(RecordedDispatch, ALeftoverPackageFolderIsReplacedAndAnUnpackingErrorLeavesItsFolder)
{
    const auto service = recordingService();
    const FixturePackage package
        = FixturePackage().json("g.srasset", metaDocument("global")).file("a.kesamodel", "m");
    // Besides installing, this first run creates the temporary root, without which the path of the
    // leftover could not be built.
    ASSERT_EQ(waitForTask(service->extractAndMovingWorker(candidate(zip(package, "h7")))),
        InstallResult::installed);

    // What a failed run of the same package left behind.
    const QString leftover = *service->temporaryRoot() + QStringLiteral("/h7");
    FixturePackage().file("stale.kesabank", "old").writeFolder(leftover);
    ASSERT_EQ(waitForTask(service->extractAndMovingWorker(candidate(zip(package, "h7")))),
        InstallResult::installed);
    // The list must name exactly the two files of the package. If the old folder were unpacked
    // into instead of replaced, stale.kesabank would appear here as well.
    EXPECT_EQ(worker(QStringLiteral("global")).lastSubFiles,
        (QStringList { leftover + "/g.srasset", leftover + "/a.kesamodel" }));
    EXPECT_FALSE(QFileInfo::exists(leftover));

    // Cut short, the archive cannot be read: the error reaches the caller.
    const QString damaged = zip(package, "h8");
    ZipDamage::cutShort(damaged, 40);
    // The two installs above recorded their calls; clearing them lets the check below prove that
    // the damaged package reached no worker.
    calls.clear();
    EXPECT_NE(
        raisedText([&] { waitForTask(service->extractAndMovingWorker(candidate(damaged))); }), QString());
    EXPECT_TRUE(calls.isEmpty());
    const QString damagedFolder = *service->temporaryRoot() + QStringLiteral("/h8");
    EXPECT_TRUE(QFileInfo(damagedFolder).isDir());
    service->reset();
    EXPECT_FALSE(QFileInfo::exists(damagedFolder));
}

// A package's folder is its name joined to the temporary root, so ".." would mean the root's
// parent, which also holds the folders of other services.
TEST_F(RecordedDispatch, APackageNameThatWouldLeaveTheTemporaryRootIsRefused)
{
    const auto service = recordingService();
    const QString zipPath
        = zip(FixturePackage().json("g.srasset", metaDocument("global")), QStringLiteral(".."));
    EXPECT_THROW(waitForTask(service->extractAndMovingWorker(candidate(zipPath))), UnsafePathException);
    EXPECT_TRUE(calls.isEmpty());
    // The service's root and its lock beside it, nothing else.
    EXPECT_EQ(QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

// Both services unpack a zip of the same name, "h9", and must not meet, because each has a root of
// its own below the shared temporary folder.
TEST_F(RecordedDispatch, EachServiceResetsOnlyItsOwnPrivateFolder)
{
    const auto first = recordingService();
    const auto second = recordingService();
    // Nothing unpacked yet: nothing to delete, nothing logged.
    first->reset();
    EXPECT_EQ(first->temporaryRoot(), std::nullopt);

    // Holds no container, so it is unpacked and then refused; that leaves a folder for the resets
    // to act on.
    const FixturePackage invalid = FixturePackage().file("a.txt", "x");
    for (ContentInstallService* service : { first.get(), second.get() }) {
        EXPECT_THROW(waitForTask(service->extractAndMovingWorker(candidate(zip(invalid, "h9")))),
            InvalidSRContainerException);
    }
    const QString firstRoot = *first->temporaryRoot();
    const QString secondRoot = *second->temporaryRoot();
    EXPECT_NE(firstRoot, secondRoot);
    for (const QString& root : { firstRoot, secondRoot }) {
        EXPECT_EQ(QFileInfo(root).path(), temporaryFolder());
        // Only this user may enter it.
        EXPECT_EQ(
            QFileInfo(root).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    }

    first->reset();
    EXPECT_FALSE(QFileInfo::exists(firstRoot));
    // The reset of the first service must not touch the second one's package, although the two
    // share name and content.
    EXPECT_EQ(leftIn(*second), (QStringList { "h9", "h9/a.txt" }));
    // Resetting twice is allowed: the second call finds no root and does nothing.
    first->reset();
    // None of the three resets so far may have logged this line, not even the one that deleted a
    // folder.
    EXPECT_TRUE(linesWith(QStringLiteral("ContentInstallService reset")).isEmpty());

    // A new package after the reset unpacks into a new folder.
    EXPECT_THROW(waitForTask(first->extractAndMovingWorker(candidate(zip(invalid, "h9")))),
        InvalidSRContainerException);
    EXPECT_TRUE(QFileInfo(*first->temporaryRoot()).isDir());
}

// A lock beside each root tells a living service from an ended one. Five planted entries must go,
// while the root and lock of the running service stay.
TEST_F(RecordedDispatch, WhatEarlierRunsLeftGoesAtTheNextUnpackingButNotWhatRunningServicesHold)
{
    // A running service holding a package that failed in it.
    const auto running = recordingService();
    EXPECT_THROW(waitForTask(running->extractAndMovingWorker(
                     candidate(zip(FixturePackage().file("a.txt", "x"), "h9")))),
        InvalidSRContainerException);
    const QString runningRoot = QFileInfo(*running->temporaryRoot()).fileName();

    // Killed runs: one that held its lock, one that had not taken it yet; a package folder as
    // older programs unpacked it; a lock whose folder is already gone.
    const QString folder = temporaryFolder();
    FixturePackage().file("a.kesabank", "x").writeFolder(folder + QStringLiteral("/install-killed/h1"));
    lockOfAnEndedProcess(folder + QStringLiteral("/install-killed.lock"));
    FixturePackage().file("b.kesabank", "x").writeFolder(folder + QStringLiteral("/install-unlocked/h2"));
    FixturePackage().file("c.kesabank", "x").writeFolder(folder + QStringLiteral("/h3"));
    lockOfAnEndedProcess(folder + QStringLiteral("/install-gone.lock"));

    const auto next = recordingService();
    // The install has to succeed so that the new service's package folder is removed again and its
    // root ends up empty.
    ASSERT_EQ(
        waitForTask(next->extractAndMovingWorker(candidate(
            zip(FixturePackage().json("g.srasset", metaDocument("global")).file("a.kesamodel", "m"), "h4")))),
        InstallResult::installed);
    const QString nextRoot = QFileInfo(*next->temporaryRoot()).fileName();
    // Four names, a root and a lock for each of the two living services. Anything more is a
    // leftover that was missed.
    QStringList expected { runningRoot, runningRoot + QStringLiteral(".lock"), nextRoot,
        nextRoot + QStringLiteral(".lock") };
    // Which of the two roots comes first is not known here, so the list is sorted to match the
    // order of entryList.
    expected.sort();
    EXPECT_EQ(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(leftIn(*running), (QStringList { "h9", "h9/a.txt" }));

    // A reset hands the folder and its lock back.
    running->reset();
    next->reset();
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// No package is installed first: finalizing must reach the map worker even then, and no other
// worker.
TEST_F(RecordedDispatch, FinalizingForwardsToTheMapWorker)
{
    const auto service = recordingService();
    calls.clear();
    waitForTask(service->finalizeMapInstall());
    EXPECT_EQ(calls, QStringList { "map:finalize" });
}
