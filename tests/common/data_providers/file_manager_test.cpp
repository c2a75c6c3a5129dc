#include "common/data_providers/file_manager/file_manager_factory.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/app_paths.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::waitForTask;

namespace {

// Creates the parent folders first, because QFile::open does not create directories. An existing
// file is truncated. The ASSERT returns from this helper only, so the calling test runs on after a
// failed open, though it is marked as failed. The content is flushed when the QFile closes at the
// end of the scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Gives "<missing>" when the file cannot be opened, so a comparison tells an absent file from an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Names sorted, so results can be compared with literal lists. Hidden and system entries are
// included to make a leftover temporary folder show up. A folder that does not exist gives an
// empty list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Runs the same checks for two environments. Production adds no level, so content lies in
// docs/content; staging adds one, so it lies in docs/Staging/content, and the download folder
// moves likewise to cache/Staging/download.
TEST(FileManagerFactoryTest, FolderLayoutPerEnvironment)
{
    struct Case {
        EnvironmentKey key;
        QString level;
    };
    for (const Case& c : {Case{EnvironmentKey::production, QString()}, Case{EnvironmentKey::staging, QStringLiteral("/Staging")}}) {
        // Constructed inside the loop, so the exact list of messages at the end is compared for a
        // single init.
        tests::InitialisedLogCapture log;
        const QString documents = log.documentsPath() + QStringLiteral("/docs");
        const QString cache = log.documentsPath() + QStringLiteral("/cache");
        // The lambdas capture the paths by value, since the source outlives the locals of this
        // loop pass.
        setAppDirectorySource({[] { return QString(); }, [documents] { return documents; }, [cache] { return cache; }});

        FileManagerFactory factory;
        EXPECT_FALSE(factory.isInitialised());
        // A manager cannot be made before init has settled the folders; asking early throws
        // instead of giving a manager with an empty root.
        EXPECT_THROW(factory.createAssetFileManager(), SRException);
        waitForTask(factory.init(c.key));

        const QString content = documents + c.level + QStringLiteral("/content");
        EXPECT_EQ(factory.createAssetFileManager()->rootPath(), content);
        EXPECT_EQ(factory.createAssetFileManager()->resourcesDirectoryPath(), content);
        EXPECT_EQ(factory.createFeedbackFileManager()->rootPath(), documents + c.level + QStringLiteral("/feedbacks"));
        EXPECT_EQ(factory.createLocalInstallFileManager()->rootPath(), documents + c.level + QStringLiteral("/install"));
        EXPECT_EQ(factory.createUserPresetFileManager()->rootPath(), documents + c.level + QStringLiteral("/presets"));
        EXPECT_EQ(factory.createDownloadFileManager()->rootPath(), cache + c.level + QStringLiteral("/download"));
        // The whole listing is compared, which shows two things: init creates the folders on disk
        // without waiting for a manager to write into them, and the download folder does not land
        // beside the documents.
        EXPECT_EQ(entries(documents + c.level),
                  (QStringList{QStringLiteral("content"), QStringLiteral("feedbacks"), QStringLiteral("install"),
                               QStringLiteral("presets")}));
        EXPECT_EQ(entries(cache + c.level), QStringList{QStringLiteral("download")});
        // Init also publishes the content path globally, for readers that do not hold a factory.
        EXPECT_EQ(GlobalData::instance().filePaths.contentPath, content);

        // Both the wording and the order of the lines are fixed here, so logging a folder at
        // another point of init breaks this check.
        EXPECT_EQ(log.messagesContaining(QStringLiteral("[Filemanager]")),
                  (QStringList{QStringLiteral("[Filemanager] Content folder: ") + content,
                               QStringLiteral("[Filemanager] Feedback folder: ") + documents + c.level + QStringLiteral("/feedbacks"),
                               QStringLiteral("[Filemanager] Install folder: ") + documents + c.level + QStringLiteral("/install"),
                               QStringLiteral("[Filemanager] User preset folder: ") + documents + c.level + QStringLiteral("/presets"),
                               QStringLiteral("[Filemanager] Download folder: ") + cache + c.level + QStringLiteral("/download")}));
    }
    // The global path would otherwise still name this test's folder when later tests run.
    GlobalData::instance().filePaths.contentPath.clear();
}

// Both base directories point at a regular file. Making "file/content" below it cannot work, so
// init has to surface the failure through its task rather than report itself ready.
TEST(FileManagerFactoryTest, InitFailsWhenAFolderCannotBeCreated)
{
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("file"));
    writeFile(blocked, "not a folder");
    setAppDirectorySource({[] { return QString(); }, [blocked] { return blocked; }, [blocked] { return blocked; }});
    FileManagerFactory factory;
    EXPECT_THROW(waitForTask(factory.init(EnvironmentKey::production)), FileSystemException);
    // Drops the lambdas that return the blocked path, then clears the global path, so neither
    // reaches the next test.
    setAppDirectorySource({});
    GlobalData::instance().filePaths.contentPath.clear();
}

namespace {

// Gives each test its own temporary directory with three siblings: the manager's root, an outside
// folder that must not change, and a package folder that serves as the source for store.
class FileManagerTest : public ::testing::Test {
protected:
    // Since outside sits right beside root, "../outside" seen from the root names a folder that
    // really exists, and a manager that let it through would do visible damage. The package folder
    // appears with the first call of packageFile.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath(QStringLiteral("content"));
        outside = dir.filePath(QStringLiteral("outside"));
        package = dir.filePath(QStringLiteral("package"));
        ASSERT_TRUE(QDir().mkpath(root));
        writeFile(outside + QStringLiteral("/keep.txt"), "outside");
    }

    // The folder beside the root is untouched.
    void expectOutsideUntouched() const
    {
        EXPECT_EQ(entries(outside), QStringList{QStringLiteral("keep.txt")});
        EXPECT_EQ(readFile(outside + QStringLiteral("/keep.txt")), "outside");
    }

    // Returns the full path, ready to be passed to store. The name may hold a subfolder, as in
    // "sub/forest.kesabank", which is then created too.
    QString packageFile(const QString& name, const QByteArray& content) const
    {
        const QString path = package + QLatin1Char('/') + name;
        writeFile(path, content);
        return path;
    }

    QTemporaryDir dir;
    QString root;
    QString outside;
    QString package;
    // Must stay declared after dir, because members are initialised in declaration order. The path
    // is spelled out again since root is still empty at this point; SetUp fills it in later with
    // the same value.
    AssetFileManager manager{dir.filePath(QStringLiteral("content"))};
};

} // namespace

// Despite its name, existsFile answers true for folders as well. The getters build a path below
// the root and leave the disk alone, so a returned path says nothing about whether something is
// there.
TEST_F(FileManagerTest, ExistsFileSeesFilesAndFolders)
{
    writeFile(root + QStringLiteral("/a/b.txt"), "b");
    EXPECT_TRUE(waitForTask(manager.existsFile(QStringLiteral("a/b.txt"))));
    EXPECT_TRUE(waitForTask(manager.existsFile(QStringLiteral("a"))));
    EXPECT_FALSE(waitForTask(manager.existsFile(QStringLiteral("a/c.txt"))));
    // Handles create nothing.
    EXPECT_EQ(waitForTask(manager.getFile(QStringLiteral("x/y.txt"))), root + QStringLiteral("/x/y.txt"));
    EXPECT_EQ(waitForTask(manager.getDirectory(QStringLiteral("x"))), root + QStringLiteral("/x"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/x")));
}

// Creating is idempotent for the same kind of entry: the second createFile leaves "content" in
// place instead of truncating it, and a second createDirectory is no error. A clash of kinds
// throws.
TEST_F(FileManagerTest, CreateKeepsWhatExistsAndAddsParents)
{
    const QString created = waitForTask(manager.createFile(QStringLiteral("p/q/new.srpreset")));
    EXPECT_EQ(created, root + QStringLiteral("/p/q/new.srpreset"));
    EXPECT_TRUE(QFileInfo(created).isFile());
    writeFile(created, "content");
    waitForTask(manager.createFile(QStringLiteral("p/q/new.srpreset")));
    EXPECT_EQ(readFile(created), "content");

    EXPECT_TRUE(QFileInfo(waitForTask(manager.createDirectory(QStringLiteral("d/e")))).isDir());
    EXPECT_NO_THROW(waitForTask(manager.createDirectory(QStringLiteral("d/e"))));
    // A folder is no file, and a file no folder.
    EXPECT_THROW(waitForTask(manager.createFile(QStringLiteral("d/e"))), FileSystemException);
    EXPECT_THROW(waitForTask(manager.createDirectory(QStringLiteral("p/q/new.srpreset"))), FileSystemException);
}

// A folder needs the recursive flag, and without it the refusal must come before anything inside
// is removed, hence the check on the nested file after the throw.
TEST_F(FileManagerTest, DeleteNeedsRecursiveForFoldersAndSomethingThere)
{
    writeFile(root + QStringLiteral("/tree/sub/f.txt"), "f");
    writeFile(root + QStringLiteral("/single.txt"), "s");

    EXPECT_THROW(waitForTask(manager.deletePath(QStringLiteral("tree"))), FileSystemException);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/tree/sub/f.txt")));
    waitForTask(manager.deletePath(QStringLiteral("tree"), true));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/tree")));

    waitForTask(manager.deletePath(QStringLiteral("single.txt")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/single.txt")));
    // The same path again, now gone: deleting nothing is an error, not a silent success.
    EXPECT_THROW(waitForTask(manager.deletePath(QStringLiteral("single.txt"))), FileSystemException);
}

// Tries ways out of the root on the five path operations, then checks both sides: the outside
// folder is unchanged, and the root holds nothing but the link made here.
TEST_F(FileManagerTest, PathsLeavingTheRootAreRefusedAndTouchNothing)
{
    const QString absoluteOutside = outside + QStringLiteral("/keep.txt");
    // "a/../../outside" starts inside but resolves to "../outside", even though "a" does not
    // exist. The backslash form is refused on every platform the test runs on. The empty path
    // counts as unsafe too, and with "/new" appended it becomes the absolute path "/new".
    for (const QString& path : {QStringLiteral("../outside"), QStringLiteral("../outside/keep.txt"), absoluteOutside,
                                QStringLiteral("a/../../outside"), QStringLiteral("..\\outside"), QString(),
                                QStringLiteral("..")}) {
        EXPECT_THROW(waitForTask(manager.existsFile(path)), UnsafePathException) << path.toStdString();
        EXPECT_THROW(waitForTask(manager.getFile(path)), UnsafePathException) << path.toStdString();
        EXPECT_THROW(waitForTask(manager.createFile(path + QStringLiteral("/new"))), UnsafePathException);
        EXPECT_THROW(waitForTask(manager.createDirectory(path + QStringLiteral("/new"))), UnsafePathException);
        // Passed with the recursive flag, so the refusal cannot be owed to the missing flag, which
        // would throw FileSystemException instead.
        EXPECT_THROW(waitForTask(manager.deletePath(path, true)), UnsafePathException) << path.toStdString();
    }
    // A link inside the root that leads out is no way out either.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/escape")));
    // The text "escape/keep.txt" stays below the root, so comparing strings is not enough; the
    // link has to be resolved. In the next line new.txt does not exist yet, so the link shows up
    // in its parent folder.
    EXPECT_THROW(waitForTask(manager.deletePath(QStringLiteral("escape/keep.txt"))), UnsafePathException);
    EXPECT_THROW(waitForTask(manager.createFile(QStringLiteral("escape/new.txt"))), UnsafePathException);
    expectOutsideUntouched();
    EXPECT_EQ(entries(root), QStringList{QStringLiteral("escape")});
}

// Of five files two arrive: those ending in .srasset, .sralias and .sraliases are left out.
// Subfolders are flattened, so "sub/forest.kesabank" lands directly in the asset's folder. The
// package still lists five entries afterwards, four files and "sub", because store copies rather
// than moves.
TEST_F(FileManagerTest, StoreCopiesAllButTheMetaDocuments)
{
    const QStringList files{packageFile(QStringLiteral("forest.srasset"), "asset"),
                            packageFile(QStringLiteral("forest.sralias"), "alias"),
                            packageFile(QStringLiteral("all.sraliases"), "aliases"),
                            packageFile(QStringLiteral("forest.kesamodel"), "model"),
                            packageFile(QStringLiteral("sub/forest.kesabank"), "bank")};
    waitForTask(manager.store(files, QStringLiteral("asset-1")));

    const QString folder = root + QStringLiteral("/asset-1");
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("forest.kesabank"), QStringLiteral("forest.kesamodel")}));
    EXPECT_EQ(readFile(folder + QStringLiteral("/forest.kesamodel")), "model");
    // The unpacked package is left as it was.
    EXPECT_EQ(entries(package).size(), 5);
}

// Storing replaces the folder as a whole rather than merging into it: old.kesamodel and the nested
// folder both go, while asset-2 is untouched.
TEST_F(FileManagerTest, StoreReplacesTheAssetsFolder)
{
    writeFile(root + QStringLiteral("/asset-1/old.kesamodel"), "old");
    writeFile(root + QStringLiteral("/asset-1/nested/old.bin"), "old");
    writeFile(root + QStringLiteral("/asset-2/other.kesamodel"), "other");
    // Both files flatten to new.kesamodel, so their order in the list decides the content.
    const QStringList files{packageFile(QStringLiteral("a/new.kesamodel"), "first"),
                            packageFile(QStringLiteral("b/new.kesamodel"), "second")};
    waitForTask(manager.store(files, QStringLiteral("asset-1")));

    EXPECT_EQ(entries(root + QStringLiteral("/asset-1")), QStringList{QStringLiteral("new.kesamodel")});
    // Of two files with one name the later wins.
    EXPECT_EQ(readFile(root + QStringLiteral("/asset-1/new.kesamodel")), "second");
    EXPECT_EQ(readFile(root + QStringLiteral("/asset-2/other.kesamodel")), "other");

    // With the private flag the target is root/private/asset-1. The public asset of the same id is
    // a separate folder and keeps its file.
    waitForTask(manager.store({packageFile(QStringLiteral("p.kesamodel"), "p")}, QStringLiteral("asset-1"), true));
    EXPECT_EQ(entries(root + QStringLiteral("/private/asset-1")), QStringList{QStringLiteral("p.kesamodel")});
    EXPECT_EQ(entries(root + QStringLiteral("/asset-1")), QStringList{QStringLiteral("new.kesamodel")});
}

// Store is all or nothing. The first file of the list can be copied and the second cannot, so
// copying straight into the asset's folder, or clearing it first, would fail the checks below.
TEST_F(FileManagerTest, AFailingStoreKeepsTheInstalledAsset)
{
    writeFile(root + QStringLiteral("/asset-1/installed.kesamodel"), "installed");
    writeFile(root + QStringLiteral("/private/mine/mine.kesamodel"), "mine");
    // The second file cannot be copied (gone from the unpacked package, a full disk, ...).
    const QStringList files{packageFile(QStringLiteral("new.kesamodel"), "new"),
                            package + QStringLiteral("/vanished.kesabank")};
    EXPECT_THROW(waitForTask(manager.store(files, QStringLiteral("asset-1"))), FileSystemException);
    EXPECT_THROW(waitForTask(manager.store(files, QStringLiteral("mine"), true)), FileSystemException);

    // The old file is there and new.kesamodel is not, so the folder is neither emptied nor mixed.
    EXPECT_EQ(entries(root + QStringLiteral("/asset-1")), QStringList{QStringLiteral("installed.kesamodel")});
    EXPECT_EQ(readFile(root + QStringLiteral("/asset-1/installed.kesamodel")), "installed");
    EXPECT_EQ(entries(root + QStringLiteral("/private/mine")), QStringList{QStringLiteral("mine.kesamodel")});
    // Nothing half-copied is left beside the installed assets.
    EXPECT_EQ(entries(root), (QStringList{QStringLiteral("asset-1"), QStringLiteral("private")}));
    EXPECT_EQ(entries(root + QStringLiteral("/private")), QStringList{QStringLiteral("mine")});

    // The next store that works replaces the asset as usual.
    waitForTask(manager.store({packageFile(QStringLiteral("new.kesamodel"), "new")}, QStringLiteral("asset-1")));
    EXPECT_EQ(entries(root + QStringLiteral("/asset-1")), QStringList{QStringLiteral("new.kesamodel")});
    // A successful store leaves no extra folder behind either.
    EXPECT_EQ(entries(root), (QStringList{QStringLiteral("asset-1"), QStringLiteral("private")}));
}

// The checks on ids and file names have to run before the installed folder is replaced; otherwise
// a refused call would already have cost the user the asset.
TEST_F(FileManagerTest, StoreRefusesBadIdsAndNamesBeforeDeletingAnything)
{
    writeFile(root + QStringLiteral("/asset-1/installed.kesamodel"), "installed");
    writeFile(root + QStringLiteral("/private/mine/mine.kesamodel"), "mine");
    const QStringList good{packageFile(QStringLiteral("x.kesamodel"), "x")};

    // An id must be a single plain folder name. "private" is refused because root/private holds
    // the private assets, and storing there would replace them all, "mine" included. "Private"
    // names the same folder on a file system that ignores case.
    for (const QString& id : {QString(), QStringLiteral(".."), QStringLiteral("../outside"), QStringLiteral("a/b"),
                              QStringLiteral("a\\b"), outside, QStringLiteral("a b"),
                              QStringLiteral("private"), QStringLiteral("Private")}) {
        EXPECT_THROW(waitForTask(manager.store(good, id)), UnsafePathException) << id.toStdString();
    }
    // A name that is no plain name keeps the installed asset as it was.
    const QStringList bad{packageFile(QStringLiteral("y.kesamodel"), "y"), package + QStringLiteral("/sub/..")};
    // The first file of the list is fine and the second has ".." as its name, so the whole list
    // must be checked before the asset changes.
    EXPECT_THROW(waitForTask(manager.store(bad, QStringLiteral("asset-1"))), UnsafePathException);
    EXPECT_EQ(readFile(root + QStringLiteral("/asset-1/installed.kesamodel")), "installed");

    // An asset folder that is a link out of the root is not followed.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/asset-3")));
    // Replacing through this link would reach the outside folder, whose keep.txt is checked below.
    EXPECT_THROW(waitForTask(manager.store(good, QStringLiteral("asset-3"))), UnsafePathException);

    EXPECT_EQ(readFile(root + QStringLiteral("/private/mine/mine.kesamodel")), "mine");
    expectOutsideUntouched();
}
