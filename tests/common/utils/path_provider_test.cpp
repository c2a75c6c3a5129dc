/*
 * Tests how the support, documents and cache folders are chosen at start-up and how they are moved
 * together to a new place. Most tests store preferences and create folders below one temporary
 * root, run init() on a provider and then compare its locations with the preferences, the disk,
 * the captured log and GlobalData. A relocation takes two providers in turn: the first stores the
 * request, the second carries it out in its init(). Only one provider may exist at a time, and
 * GlobalData, the contract settings and the environment are shared by the whole process, so the
 * tests reset what they touch.
 */
#include "support/memory_secure_store.h"
#include "common/data_providers/initial_config/sr_initial_config_handler.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/utils/app_paths.h"
#include "common/utils/path_provider/app_path_provider.h"
#include "common/utils/path_provider/data_storage_location.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "platform/secure_store/i_secure_key_value_store.h"
#include "support/log_capture.h"
#include "support/test_exception_handler.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

const QString kRelocateDataStoragePath = QStringLiteral("relocateDataStoragePath");

// A case of where the three data folders are, relative to the test's root.
struct DataFolders {
    // Shown through SCOPED_TRACE. The failed-copy test leaves it empty, because its own case type
    // carries the name.
    const char* name;
    const char* support;
    const char* documents;
    const char* cache;
};

// Every folder below one temporary root: the stored folders, the defaults, the targets.
class AppPathProviderTest : public ::testing::Test {
protected:
    // Prepares the state that outlives a single test. Contract failures are collected instead of
    // thrown, so init() can go on past one and a test can check both the failure and the result.
    // USERPROFILE is unset so that a configured path using it cannot be expanded, whatever the
    // machine has set.
    void SetUp() override
    {
        qunsetenv("USERPROFILE");
        Contracts::setThrowEnabled(false);
        Contracts::setFailureCallback([this](const QString& message) { contractFailures.append(message); });
        GlobalData::instance().general.relocationSourceNotDeleted = false;
        GlobalData::instance().general.relocationFailure.clear();
        preferences
            = std::make_unique<Preferences>(root.filePath(QStringLiteral("preferences/preferences.json")));
        // load() is a task, so it is waited for here; the tests write to and read from these
        // preferences straight away.
        waitForTask(preferences->load());
    }
    // The callback captures this fixture, so it has to be removed before the fixture is destroyed.
    // Throwing is switched back on for tests that do not use this fixture, and the GlobalData
    // fields are cleared so that one test's failure text does not show up in the next.
    void TearDown() override
    {
        Contracts::setFailureCallback({});
        Contracts::setThrowEnabled(true);
        Preferences::resetInstanceForTesting();
        GlobalData::instance().general.relocationSourceNotDeleted = false;
        GlobalData::instance().general.relocationFailure.clear();
    }

    QString path(const QString& relative) const { return root.filePath(relative); }

    // A folder with a file, a nested folder with a file and a link to the file.
    QString makeDataFolder(const QString& relative, const QString& marker)
    {
        const QString folder = path(relative);
        // Creates the data folder as well, since mkpath makes each missing parent.
        QDir().mkpath(folder + QStringLiteral("/") + marker + QStringLiteral("-nested"));
        // The size depends on the marker, which holdsDataOf() relies on: "s" gives 100 bytes,
        // "one" gives 300.
        writeFile(
            folder + QStringLiteral("/") + marker + QStringLiteral(".bin"), marker.toUtf8().repeated(100));
        writeFile(
            folder + QStringLiteral("/") + marker + QStringLiteral("-nested/inner.txt"), marker.toUtf8());
        // The link target is relative, so a copied link points to the .bin file beside it in the
        // new folder and not back to the source.
        QFile::link(
            marker + QStringLiteral(".bin"), folder + QStringLiteral("/") + marker + QStringLiteral(".link"));
        return folder;
    }

    // Returns void because ASSERT_TRUE can only be used in a function that does. A failed open
    // therefore ends this helper and marks the test as failed, but the caller carries on.
    static void writeFile(const QString& file, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    // Tells whether a folder holds the complete content that makeDataFolder() wrote for this
    // marker: the .bin file at its full size, the file in the nested folder, and the link. The
    // link has to resolve to the .bin file in this same folder, so a copy whose link still leads
    // to the old place does not count.
    static bool holdsDataOf(const QString& folder, const QString& marker)
    {
        const QString base = folder + QStringLiteral("/") + marker;
        return QFileInfo(base + QStringLiteral(".bin")).size() == marker.size() * 100
            && QFileInfo::exists(base + QStringLiteral("-nested/inner.txt"))
            && QFileInfo(base + QStringLiteral(".link")).symLinkTarget()
            == QFileInfo(base + QStringLiteral(".bin")).absoluteFilePath();
    }

    // "hasInstalledOnce" stays missing without `installedOnce`.
    void storePaths(const QString& support, const QString& documents, const QString& cache,
        std::optional<bool> installedOnce = true)
    {
        // These three keys are the ones stored() reads back after init(). The paths are written as
        // given, whether or not the folders exist, which lets a test store a stale path or an odd
        // spelling.
        waitForTask(preferences->setValue(QStringLiteral("supportDirectory"), support));
        waitForTask(preferences->setValue(QStringLiteral("documentsDirectory"), documents));
        waitForTask(preferences->setValue(QStringLiteral("cacheDirectory"), cache));
        if (installedOnce) {
            waitForTask(preferences->setHasInstalledOnce(*installedOnce));
        }
    }

    // A missing value and an empty one both come back as an empty string, so a test cannot tell
    // them apart with this helper.
    QString stored(const char* key) const
    {
        return preferences->getValue(QString::fromLatin1(key)).value_or(QString());
    }

    // Builds a provider without starting it. The defaults lie below xdg/ in the temporary root, so
    // a test can see whether a default folder was made by checking that one place. Without a
    // config argument the provider is told that there is no initial config.
    std::unique_ptr<SRAppPathProvider> provider(std::optional<SRInitialConfig> config = std::nullopt)
    {
        SRAppPathProvider::Dependencies deps;
        deps.preferences = preferences.get();
        deps.persistentStorage = &storage;
        deps.defaultPaths = SRDefaultDataPaths::below(path(QStringLiteral("xdg/data")),
            path(QStringLiteral("xdg/docs")), path(QStringLiteral("xdg/cache")));
        // The lambda is a coroutine, and its captured config lives in the closure object, not in
        // the coroutine frame. The closure therefore has to outlive the task it returns.
        deps.initialConfig = [config]() -> QCoro::Task<std::optional<SRInitialConfig>> { co_return config; };
        return std::make_unique<SRAppPathProvider>(std::move(deps));
    }

    // Builds a provider and runs its init(), as one program start does. A provider made earlier
    // has to be gone by then, since constructing a second one throws.
    std::unique_ptr<SRAppPathProvider> initialised(std::optional<SRInitialConfig> config = std::nullopt)
    {
        auto made = provider(std::move(config));
        waitForTask(made->init());
        return made;
    }

    // Asks for a relocation the way the data storage screen does, then starts anew.
    std::unique_ptr<SRAppPathProvider> relocatedTo(const QString& chosenFolder)
    {
        // The first provider is a temporary and is destroyed at the end of this statement, which
        // makes room for the second. Its init() runs before the request is stored, so it still
        // settles on the old folders; the init() of the next provider finds the request and moves
        // the data. Tests must call storePaths() before this.
        waitForTask(initialised()->storeRelocationInformation(chosenFolder));
        return initialised();
    }

    static QString location(const SRAppPathProvider& p, DataStorageLocationId id)
    {
        return p.getLocation(id);
    }

    // Captured lines add up over a whole test, so tests that loop over cases take the count before
    // each round and compare against it.
    QStringList reports() const { return capture.messagesContaining(QStringLiteral("Error/Exception (id=")); }
    QStringList reportsContaining(const QString& text) const { return reports().filter(text); }

    // Members are built in this order and destroyed in reverse. The preferences object goes before
    // root, whose destructor deletes the folder that holds the preferences file.
    tests::TestExceptionHandler exceptions;
    tests::InitialisedLogCapture capture;
    QTemporaryDir root;
    std::unique_ptr<Preferences> preferences;
    // Declared before storage, which is constructed from it. Keeping the pointer here lets a test
    // look directly at the values written through storage.
    std::shared_ptr<tests::MemorySecureStore> secureStore = std::make_shared<tests::MemorySecureStore>();
    PersistentStorage storage { secureStore };
    // Filled by the callback installed in SetUp(), in the order the failures occur.
    QStringList contractFailures;
};

TEST_F(AppPathProviderTest, InstanceIsOnlyThereWhileConstructedAndOnlyOnce)
{
    // Written as try and catch because the message is checked too, which EXPECT_THROW alone cannot
    // do.
    try {
        SRAppPathProvider::instance();
        FAIL() << "no instance yet";
    } catch (const SRException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("_SRAppPathProvider not initialized before"));
    }
    auto made = provider();
    EXPECT_EQ(&SRAppPathProvider::instance(), made.get());
    // The second construction is refused while the first provider is alive, and the first one
    // stays usable, as the init() below shows.
    EXPECT_THROW(provider(), SRException);
    waitForTask(made->init());
    EXPECT_THROW(waitForTask(made->init()), SRException) << "settled once per process";
}

TEST_F(AppPathProviderTest, FirstInstallWithoutInitialConfigTakesTheDefaultsAndStoresThem)
{
    // Nothing is stored and no config is given, so the defaults are the remaining source. Each
    // base folder gets the component Sonorell, for example xdg/data becomes xdg/data/Sonorell.
    const auto p = initialised(std::nullopt);
    const QString support = path(QStringLiteral("xdg/data/Sonorell"));
    const QString documents = path(QStringLiteral("xdg/docs/Sonorell"));
    const QString cache = path(QStringLiteral("xdg/cache/Sonorell"));
    EXPECT_EQ(location(*p, DataStorageLocationId::support), support);
    EXPECT_EQ(location(*p, DataStorageLocationId::documents), documents);
    EXPECT_EQ(location(*p, DataStorageLocationId::cache), cache);
    // The chosen folders are written to the preferences as well, so the next start finds them as
    // stored paths and does not have to choose again.
    EXPECT_EQ(stored("supportDirectory"), support);
    EXPECT_EQ(stored("documentsDirectory"), documents);
    EXPECT_EQ(stored("cacheDirectory"), cache);
    EXPECT_TRUE(QFileInfo(support).isDir() && QFileInfo(documents).isDir() && QFileInfo(cache).isDir());
    EXPECT_EQ(
        capture
            .messagesContaining(QStringLiteral("Detected no prior installation, doing a fresh installation."))
            .size(),
        1);
    EXPECT_EQ(capture
                  .messagesContaining(
                      QStringLiteral("Could not retrieve data locations paths. Setting them hard-coded"))
                  .size(),
        1);
    EXPECT_TRUE(reports().isEmpty())
        << "a fresh install creates its folders instead of reporting them missing";
    EXPECT_TRUE(contractFailures.isEmpty());

    // These functions take no provider, yet they return the folders that p has just settled.
    EXPECT_EQ(waitForTask(getApplicationDocumentsDirectory()), documents) << "the top-level functions follow";
    EXPECT_EQ(waitForTask(getApplicationSupportDirectory()), support);
    EXPECT_EQ(waitForTask(getApplicationCacheDirectory()), cache);
}

TEST_F(AppPathProviderTest, FirstInstallTakesTheInitialConfigFileAndFillsGapsWithDefaults)
{
    // The real handler reading a custom file beside the executable, with a variable to expand.
    qputenv("SR_PATHS_TEST_ROOT", root.path().toUtf8());
    // The handler looks for initial_config.json in this folder. The file gives two paths, in the
    // two spellings of a variable, and leaves the cache path empty.
    const QString exeFolder = path(QStringLiteral("exe"));
    writeFile(exeFolder + QStringLiteral("/initial_config.json"),
        R"({"version": 1, "filesystem": {"windows": {"supportDirectory": "${SR_PATHS_TEST_ROOT}/cfg/support",
                  "documentsDirectory": "%SR_PATHS_TEST_ROOT%/cfg/documents", "cacheDirectory": ""}}})");
    // The second argument is a resource path that holds nothing useful here, so the values checked
    // below can come only from the file written above.
    const std::optional<SRInitialConfig> config
        = waitForTask(SRInitialConfigHandler(exeFolder, QStringLiteral(":/none")).getConfig());
    ASSERT_TRUE(config.has_value());

    const auto p = initialised(config);
    EXPECT_EQ(location(*p, DataStorageLocationId::support), path(QStringLiteral("cfg/support")));
    EXPECT_EQ(location(*p, DataStorageLocationId::documents), path(QStringLiteral("cfg/documents")));
    EXPECT_EQ(location(*p, DataStorageLocationId::cache), path(QStringLiteral("xdg/cache/Sonorell")));
    EXPECT_EQ(stored("documentsDirectory"), path(QStringLiteral("cfg/documents")));
    // The empty cache path breaks the contract that all three are given. Because throwing is off,
    // the failure is recorded and init() goes on, filling only the gap: cache becomes the default
    // while the two configured folders are kept.
    EXPECT_EQ(
        contractFailures, QStringList { QStringLiteral("Initial config must give all three data paths") });
    EXPECT_TRUE(reports().isEmpty());
    qunsetenv("SR_PATHS_TEST_ROOT");
}

TEST_F(AppPathProviderTest, ShippedWindowsFoldersAreNotUsedWhereTheirVariableIsUnset)
{
    // No file was written to exe in this test's fresh root, so the handler takes the config from
    // the resource path.
    const std::optional<SRInitialConfig> config = waitForTask(SRInitialConfigHandler(
        path(QStringLiteral("exe")), QStringLiteral(":/assets/config/initial_config.json"))
                                                                  .getConfig());
    ASSERT_TRUE(config.has_value());
    // Confirms the premise of the test: if the shipped documents path did not begin with this
    // variable, the checks below would say nothing about unset variables.
    ASSERT_TRUE(config->filesystem.windows.documentsDirectory.startsWith(QStringLiteral("%USERPROFILE%")));

    const auto p = initialised(config);
    EXPECT_EQ(location(*p, DataStorageLocationId::documents), path(QStringLiteral("xdg/docs/Sonorell")));
    EXPECT_EQ(location(*p, DataStorageLocationId::support), path(QStringLiteral("xdg/data/Sonorell")));
    // A path whose variable was left unexpanded is relative, so using it would create a folder
    // literally called %USERPROFILE% in the current folder.
    EXPECT_FALSE(QDir(QStringLiteral("%USERPROFILE%")).exists())
        << "no folder relative to the working folder";
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(contractFailures.isEmpty());
}

TEST_F(AppPathProviderTest, StoredPathsThatExistAreKept)
{
    // The installed flag is stored as true by default, so this is an ordinary later start. All
    // three folders exist, and neither defaults nor a report are expected.
    storePaths(makeDataFolder(QStringLiteral("s"), QStringLiteral("s")),
        makeDataFolder(QStringLiteral("d"), QStringLiteral("d")),
        makeDataFolder(QStringLiteral("c"), QStringLiteral("c")));
    const auto p = initialised();
    EXPECT_EQ(location(*p, DataStorageLocationId::support), path(QStringLiteral("s")));
    EXPECT_EQ(location(*p, DataStorageLocationId::documents), path(QStringLiteral("d")));
    EXPECT_EQ(location(*p, DataStorageLocationId::cache), path(QStringLiteral("c")));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(capture
                  .messagesContaining(QStringLiteral("From preferences loaded : Documents path: ")
                      + path(QStringLiteral("d")))
                  .size(),
        1);
}

// A first installation that never completed, or a library whose database the start-up check did
// not count as installed, keeps folders that are there: after a relocation the defaults are empty.
TEST_F(AppPathProviderTest, StoredPathsThatExistAreKeptWhateverTheInstalledFlag)
{
    const QString fresh = QStringLiteral("Detected no prior installation, doing a fresh installation.");
    // The missing flag has to be tried first. Both rounds share one preferences object, and the
    // second round stores the flag.
    const std::pair<const char*, std::optional<bool>> cases[]
        = { { "flag missing", std::nullopt }, { "flag false", false } };
    for (const auto& [name, flag] : cases) {
        SCOPED_TRACE(name);
        const QString moved = path(QStringLiteral("moved/Sonorell"));
        QDir().mkpath(moved);
        storePaths(moved, moved, moved, flag);
        // Checks the setup before the start: the first round has no flag at all, the second has
        // one that is false.
        EXPECT_EQ(preferences->hasInstalledOnceExists(), flag.has_value());

        const auto p = initialised();
        for (const DataStorageLocationId id : { DataStorageLocationId::support,
                 DataStorageLocationId::documents, DataStorageLocationId::cache }) {
            EXPECT_EQ(location(*p, id), moved);
        }
        EXPECT_EQ(stored("supportDirectory"), moved);
        EXPECT_EQ(stored("cacheDirectory"), moved);
        // The three defaults lie below xdg, so its absence shows that none of them was created,
        // not even beside the stored folders that were kept.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("xdg")))) << "no default folder made";
        EXPECT_TRUE(capture.messagesContaining(fresh).isEmpty());
        EXPECT_TRUE(reports().isEmpty());
    }
}

TEST_F(AppPathProviderTest, StaleStoredPathsFallBackToExistingDefaultsWithoutRewriting)
{
    // Only the documents folder is left uncreated. One missing folder is enough to make the stored
    // set stale, although support and cache are there.
    storePaths(path(QStringLiteral("s")), path(QStringLiteral("deleted")), path(QStringLiteral("c")));
    QDir().mkpath(path(QStringLiteral("s")));
    QDir().mkpath(path(QStringLiteral("c")));
    // All three defaults exist already, which separates this case from the next test, where none
    // does and the paths have to be determined anew.
    for (const char* legacy : { "xdg/data/Sonorell", "xdg/docs/Sonorell", "xdg/cache/Sonorell" }) {
        QDir().mkpath(path(QLatin1String(legacy)));
    }
    const auto p = initialised();
    EXPECT_EQ(location(*p, DataStorageLocationId::documents), path(QStringLiteral("xdg/docs/Sonorell")));
    // The fallback changes what this start uses and leaves the preferences alone, so the stored
    // path is still the missing folder.
    EXPECT_EQ(stored("documentsDirectory"), path(QStringLiteral("deleted"))) << "not rewritten";
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(AppPathProviderTest, StaleStoredPathsWithoutDefaultsAreDeterminedAnewAndReported)
{
    // Here none of the three folders is created, and the defaults do not exist either, so neither
    // source can be used as it is.
    storePaths(path(QStringLiteral("s")), path(QStringLiteral("deleted")), path(QStringLiteral("c")));
    SRInitialConfig config;
    // With no folder left to fall back to, the initial config is consulted as on a first
    // installation. Unlike in the test before, the result replaces the stored paths.
    config.filesystem.windows
        = { path(QStringLiteral("cfg/s")), path(QStringLiteral("cfg/d")), path(QStringLiteral("cfg/c")) };
    const auto p = initialised(config);
    EXPECT_EQ(
        reportsContaining(
            QStringLiteral("Data path(s) stored in shared-preferences do not exist. Using default paths."))
            .size(),
        1);
    // The total is checked beside the specific message, so a second report about the same start
    // would fail the test.
    EXPECT_EQ(reports().size(), 1);
    EXPECT_EQ(location(*p, DataStorageLocationId::documents), path(QStringLiteral("cfg/d")));
    EXPECT_EQ(stored("documentsDirectory"), path(QStringLiteral("cfg/d")));
    EXPECT_EQ(stored("supportDirectory"), path(QStringLiteral("cfg/s")));
}

TEST_F(AppPathProviderTest, RelocationRequestWithoutPathIsReportedAndStartGoesOn)
{
    storePaths(makeDataFolder(QStringLiteral("s"), QStringLiteral("s")),
        makeDataFolder(QStringLiteral("d"), QStringLiteral("d")),
        makeDataFolder(QStringLiteral("c"), QStringLiteral("c")));
    // The flag is set directly instead of through storeRelocationInformation(), which is how a
    // request without a path comes about.
    waitForTask(preferences->setIsDataStorageRelocate(true));
    const auto p = initialised();
    EXPECT_EQ(reportsContaining(QStringLiteral("Relocation is set but no relocation path given.")).size(), 1);
    EXPECT_EQ(location(*p, DataStorageLocationId::support), path(QStringLiteral("s")));
    EXPECT_TRUE(preferences->isDataStorageRelocate()) << "the flag stays set";
}

TEST_F(AppPathProviderTest, RelocationMovesThreeFoldersIntoOne)
{
    storePaths(makeDataFolder(QStringLiteral("s"), QStringLiteral("s")),
        makeDataFolder(QStringLiteral("d"), QStringLiteral("d")),
        makeDataFolder(QStringLiteral("c"), QStringLiteral("c")));
    // The chosen folder does not exist yet. The provider adds Sonorell to it, so the data ends up
    // in D/Data/Sonorell and not in D/Data itself.
    const auto p = relocatedTo(path(QStringLiteral("D/Data")));
    const QString target = path(QStringLiteral("D/Data/Sonorell"));

    for (const DataStorageLocationId id :
        { DataStorageLocationId::support, DataStorageLocationId::documents, DataStorageLocationId::cache }) {
        EXPECT_EQ(location(*p, id), target);
    }
    // The three sources use different markers, so their files can be merged into one folder
    // without a clash and each source can be checked separately afterwards.
    for (const char* marker : { "s", "d", "c" }) {
        EXPECT_TRUE(holdsDataOf(target, QLatin1String(marker))) << marker;
        EXPECT_FALSE(QFileInfo::exists(path(QLatin1String(marker)))) << marker << " deleted after its copy";
    }
    EXPECT_EQ(stored("supportDirectory"), target);
    EXPECT_EQ(stored("documentsDirectory"), target);
    EXPECT_EQ(stored("cacheDirectory"), target);
    // A completed move clears both the flag and the path. If the request stayed, the next start
    // would try to move the data again.
    EXPECT_FALSE(preferences->isDataStorageRelocate());
    EXPECT_EQ(stored("relocateDataStoragePath"), QString());
    // The move also leaves this counter at "0" in the secure store, reached here through the
    // storage that the provider was given.
    EXPECT_EQ(secureStore->values.value(QStringLiteral("appUtilStartCount")), QStringLiteral("0"));
    EXPECT_FALSE(GlobalData::instance().general.relocationSourceNotDeleted);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(
        capture
            .messagesContaining(QStringLiteral("Data storage directory is going to change to: Directory: '")
                + target + QLatin1Char('\''))
            .size(),
        1);
}

TEST_F(AppPathProviderTest, RelocationOfFoldersThatAreAlreadyTheSame)
{
    // Support is "one" in each case, while documents and cache vary. A folder that serves two
    // locations must be copied and deleted once; handling it a second time would find the source
    // already gone.
    const DataFolders cases[] = {
        { "cache is support", "one", "two", "one" },
        { "cache is documents, not support", "one", "two", "two" },
        { "documents is support", "one", "one", "two" },
        { "all three the same", "one", "one", "one" },
    };
    for (const DataFolders& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("case"))).removeRecursively();
        const QString base = QStringLiteral("case/");
        makeDataFolder(base + QLatin1String("one"), QStringLiteral("one"));
        // Created only if a location uses it. In the last case a folder "two" would belong to no
        // location, would not be moved, and the check for its absence below would fail.
        if (QLatin1String(c.documents) == QLatin1String("two")
            || QLatin1String(c.cache) == QLatin1String("two")) {
            makeDataFolder(base + QLatin1String("two"), QStringLiteral("two"));
        }
        // Another spelling of the same folder must count as the same folder.
        storePaths(path(base + QLatin1String(c.support)), path(base + QLatin1String(c.documents)),
            path(base + QLatin1String("./") + QLatin1String(c.cache) + QLatin1String("/")));
        // The fixture is shared by all rounds, so the flag is cleared here to make sure that its
        // value afterwards comes from this round.
        GlobalData::instance().general.relocationSourceNotDeleted = false;
        const qsizetype reportsBefore = reports().size();

        const auto p = relocatedTo(path(QStringLiteral("case/target")));
        const QString target = path(QStringLiteral("case/target/Sonorell"));
        EXPECT_EQ(location(*p, DataStorageLocationId::cache), target);
        EXPECT_TRUE(holdsDataOf(target, QStringLiteral("one")));
        EXPECT_FALSE(QFileInfo::exists(path(base + QLatin1String("one"))));
        EXPECT_FALSE(QFileInfo::exists(path(base + QLatin1String("two"))));
        EXPECT_FALSE(GlobalData::instance().general.relocationSourceNotDeleted)
            << "a shared folder is no failure";
        EXPECT_EQ(reports().size(), reportsBefore);
    }
}

TEST_F(AppPathProviderTest, TargetEqualToASourceKeepsThatSource)
{
    // Choosing the folder that holds the documents folder names the documents folder itself.
    storePaths(makeDataFolder(QStringLiteral("s"), QStringLiteral("s")),
        makeDataFolder(QStringLiteral("Docs/Sonorell"), QStringLiteral("d")),
        makeDataFolder(QStringLiteral("c"), QStringLiteral("c")));
    // The target becomes Docs/Sonorell, which already is the documents folder. Support and cache
    // are copied into it and removed, while the documents data must neither be copied onto itself
    // nor deleted as a finished source.
    const auto p = relocatedTo(path(QStringLiteral("Docs")));
    const QString target = path(QStringLiteral("Docs/Sonorell"));
    EXPECT_EQ(location(*p, DataStorageLocationId::support), target);
    for (const char* marker : { "s", "d", "c" }) {
        EXPECT_TRUE(holdsDataOf(target, QLatin1String(marker))) << marker;
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("s"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("c"))));
    EXPECT_FALSE(GlobalData::instance().general.relocationSourceNotDeleted);
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(AppPathProviderTest, TargetInsideASourceOrAroundOneIsRefusedAndNothingMoves)
{
    struct Case {
        const char* name;
        const char* chosen;
    };
    // In the first case the target is Docs/Sonorell/inner/Sonorell, so copying documents would
    // copy into itself. In the second it is area/Sonorell, the parent of the support folder
    // area/Sonorell/s.
    const Case cases[] = {
        { "target inside the documents folder", "Docs/Sonorell/inner" },
        { "target around the support folder", "area" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("Docs"))).removeRecursively();
        QDir(path(QStringLiteral("area"))).removeRecursively();
        storePaths(makeDataFolder(QStringLiteral("area/Sonorell/s"), QStringLiteral("s")),
            makeDataFolder(QStringLiteral("Docs/Sonorell"), QStringLiteral("d")),
            makeDataFolder(QStringLiteral("c"), QStringLiteral("c")));
        // Both rounds write to the same log, so the refusal is counted as one more than before and
        // not as exactly one.
        const qsizetype refusalsBefore
            = reportsContaining(QStringLiteral("Relocation refused, nothing was moved")).size();

        const auto p = relocatedTo(path(QLatin1String(c.chosen)));
        EXPECT_EQ(reportsContaining(QStringLiteral("Relocation refused, nothing was moved")).size(),
            refusalsBefore + 1);
        EXPECT_TRUE(holdsDataOf(path(QStringLiteral("area/Sonorell/s")), QStringLiteral("s")));
        EXPECT_TRUE(holdsDataOf(path(QStringLiteral("Docs/Sonorell")), QStringLiteral("d")));
        EXPECT_TRUE(holdsDataOf(path(QStringLiteral("c")), QStringLiteral("c")));
        // The refusal comes before anything is written: not even the chosen folder has been
        // created.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Docs/Sonorell/inner"))));
        EXPECT_EQ(location(*p, DataStorageLocationId::documents), path(QStringLiteral("Docs/Sonorell")));
        EXPECT_EQ(location(*p, DataStorageLocationId::support), path(QStringLiteral("area/Sonorell/s")));
        EXPECT_FALSE(preferences->isDataStorageRelocate()) << "answered once, not at every start";
        EXPECT_FALSE(GlobalData::instance().general.relocationSourceNotDeleted);
    }
}

// A copy that cannot complete (a target that cannot be made, a file where a folder has to go)
// moves nothing: every source stays whole and in use, nothing new is stored, and the target keeps
// only what was there before.
TEST_F(AppPathProviderTest, AFailedCopyMovesNothingAndTakesBackWhatItWrote)
{
    struct Case {
        const char* name;
        // Paths relative to the round's case/ folder, like blocker, chosen and created below.
        DataFolders folders;
        // A file in the way, written before; it stays.
        const char* blocker;
        // Chosen folder as the user would give it; the real target is its Sonorell subfolder.
        const char* chosen;
        // What the relocation would have created; it must be gone again.
        const char* created;
    };
    // A blocker makes one chosen step fail. With F a regular file, the target F/inside/Sonorell
    // cannot be made. With a file at T/Sonorell/d-nested, the documents copy cannot create its
    // nested folder of that name, by which time other copies may already have been written and
    // have to be taken back.
    const Case cases[] = {
        { "target below a regular file", { "", "s", "d", "c" }, "F", "F/inside", nullptr },
        { "support copy blocked", { "", "s", "d", "c" }, "T/Sonorell/s-nested", "T", nullptr },
        { "documents copy blocked after the others", { "", "s", "d", "c" }, "T/Sonorell/d-nested", "T",
            nullptr },
        { "nested documents copy blocked", { "", "s", "s/x/Documents", "c" }, "T/Sonorell/d-nested", "T",
            nullptr },
        // The support copy writes a file where the documents copy needs a folder.
        { "new target, a later copy clashes", { "", "s", "d", "c" }, nullptr, "N/deeper", "N" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = path(QStringLiteral("case/"));
        QDir(base).removeRecursively();
        const auto at = [&base](const char* relative) { return base + QLatin1String(relative); };
        // Inner folders first, so that each outer folder's markers sit beside its inner folder.
        makeDataFolder(QStringLiteral("case/") + QLatin1String(c.folders.documents), QStringLiteral("d"));
        makeDataFolder(QStringLiteral("case/") + QLatin1String(c.folders.cache), QStringLiteral("c"));
        makeDataFolder(QStringLiteral("case/") + QLatin1String(c.folders.support), QStringLiteral("s"));
        if (c.blocker) {
            writeFile(at(c.blocker), "in the way");
        } else {
            // Both folders are merged into one target, where support brings a file called clash
            // and documents needs a folder called clash. The collision arises from the relocation
            // itself and not from anything that was in the target before.
            writeFile(at(c.folders.support) + QStringLiteral("/clash"), "a file");
            writeFile(at(c.folders.documents) + QStringLiteral("/clash/inner.txt"), "in a folder");
        }
        const QStringList sources { at(c.folders.support), at(c.folders.documents), at(c.folders.cache) };
        storePaths(sources[0], sources[1], sources[2]);
        // Counts both this message and the reports as a whole, so that the checks below can demand
        // exactly one new report, and that it is this one.
        const qsizetype failuresBefore
            = reportsContaining(QStringLiteral("Relocation failed, nothing was moved: could not copy "))
                  .size();
        const qsizetype reportsBefore = reports().size();

        const auto p = relocatedTo(at(c.chosen));
        const QString target = at(c.chosen) + QStringLiteral("/Sonorell");

        // The sources are checked in full, not just for existence. A source deleted after its own
        // copy succeeded, but before a later copy failed, would show up here.
        EXPECT_TRUE(holdsDataOf(sources[0], QStringLiteral("s")));
        EXPECT_TRUE(holdsDataOf(sources[1], QStringLiteral("d")));
        EXPECT_TRUE(holdsDataOf(sources[2], QStringLiteral("c")));
        EXPECT_EQ(location(*p, DataStorageLocationId::support), sources[0]);
        EXPECT_EQ(location(*p, DataStorageLocationId::documents), sources[1]);
        EXPECT_EQ(location(*p, DataStorageLocationId::cache), sources[2]);
        EXPECT_EQ(stored("supportDirectory"), sources[0]);
        EXPECT_EQ(stored("documentsDirectory"), sources[1]);
        EXPECT_EQ(stored("cacheDirectory"), sources[2]);
        EXPECT_FALSE(preferences->isDataStorageRelocate()) << "answered once, not at every start";

        if (c.blocker) {
            QFile blocker(at(c.blocker));
            ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
            EXPECT_EQ(blocker.readAll(), QByteArray("in the way"));
            // The target is a folder only where the blocker was written inside it; for the blocker
            // F it cannot exist. The listing includes System entries because on Unix a link whose
            // file is gone is listed only with that filter, so a leftover link is seen too.
            if (QFileInfo(target).isDir()) {
                EXPECT_EQ(QDir(target).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                    QStringList { QFileInfo(at(c.blocker)).fileName() })
                    << "only what was there before";
            }
        }
        // For the target N/deeper/Sonorell this is N, the outermost new folder. The whole chain of
        // created folders has to go, not just the last one.
        if (c.created) {
            EXPECT_FALSE(QFileInfo::exists(at(c.created)));
        }
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("xdg")))) << "no default folder made";

        const QStringList failures
            = reportsContaining(QStringLiteral("Relocation failed, nothing was moved: could not copy "));
        // ASSERT stops the test here if no failure was logged, since last() below needs a list
        // that is not empty.
        ASSERT_EQ(failures.size(), failuresBefore + 1);
        EXPECT_TRUE(failures.last().contains(target)) << failures.last().toStdString();
        EXPECT_EQ(reports().size(), reportsBefore + 1) << reports().join(u'\n').toStdString();
        // The same failure is also left in GlobalData, with the target named in the text, besides
        // being reported.
        EXPECT_TRUE(GlobalData::instance().general.relocationFailure.contains(target))
            << GlobalData::instance().general.relocationFailure.toStdString();
        EXPECT_FALSE(GlobalData::instance().general.relocationSourceNotDeleted);
        // Several cases share the target T/Sonorell, so text left over from one round could
        // satisfy the check in the next.
        GlobalData::instance().general.relocationFailure.clear();
    }
}

// The relocation runs before the logger has its file; the log of that start still says why it failed.
TEST_F(AppPathProviderTest, AFailedRelocationIsLoggedWithItsReasonOnTheStartThatShowsIt)
{
    struct Case {
        const char* name;
        const char* chosen;
        const char* heading;
    };
    const Case cases[] = {
        { "refused", "s/inner", "Relocation refused, nothing was moved: " },
        { "failed", "F/inside", "Relocation failed, nothing was moved: " },
    };
    // Stored once for both rounds, because neither relocation moves anything and the sources stay
    // valid.
    storePaths(makeDataFolder(QStringLiteral("s"), QStringLiteral("s")),
        makeDataFolder(QStringLiteral("d"), QStringLiteral("d")),
        makeDataFolder(QStringLiteral("c"), QStringLiteral("c")));
    writeFile(path(QStringLiteral("F")), "in the way");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalData::instance().general.relocationFailure.clear();
        waitForTask(initialised()->storeRelocationInformation(path(QLatin1String(c.chosen))));
        // Puts the logger back to having no file, as at the beginning of a start, so that the
        // init() below has to hold its messages back.
        Logger::resetForTesting();

        const auto p = initialised();
        // The file is attached only after init() has run the relocation. This order is the point
        // of the test; attaching it earlier would let the message be written directly.
        capture.init(nullptr);
        // The start's next line writes what waited for the file.
        Logger().info(LogModule::startup, QStringLiteral("Start goes on"));

        // The text in GlobalData is the logged message without its heading, so heading plus reason
        // must appear as one piece in exactly one line.
        const QString reason = GlobalData::instance().general.relocationFailure;
        ASSERT_FALSE(reason.isEmpty());
        const QStringList logged = capture.lines().filter(QLatin1String(c.heading) + reason);
        ASSERT_EQ(logged.size(), 1) << capture.lines().join(u'\n').toStdString();
        EXPECT_TRUE(logged.front().startsWith(QStringLiteral("A W: "))) << logged.front().toStdString();
    }
}

TEST_F(AppPathProviderTest, NestedDataFoldersEachLandWhereTheirLocationPoints)
{
    // The chosen folder n/T lies beside the sources, so the target is neither inside nor around
    // one of them. Only the sources are nested in each other, which is allowed.
    const DataFolders cases[] = {
        { "documents inside support", "n/s", "n/s/Documents", "n/c" },
        { "cache inside support, documents inside cache", "n/s", "n/s/a/c/d", "n/s/a/c" },
        { "support inside documents", "n/d/s", "n/d", "n/c" },
    };
    for (const DataFolders& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the target of the previous round too; its files would otherwise add to the count
        // of entries below.
        QDir(path(QStringLiteral("n"))).removeRecursively();
        // Inner folders first, so that each outer folder's markers sit beside its inner folder.
        makeDataFolder(QLatin1String(c.documents), QStringLiteral("d"));
        makeDataFolder(QLatin1String(c.cache), QStringLiteral("c"));
        makeDataFolder(QLatin1String(c.support), QStringLiteral("s"));
        storePaths(
            path(QLatin1String(c.support)), path(QLatin1String(c.documents)), path(QLatin1String(c.cache)));
        const qsizetype reportsBefore = reports().size();

        const auto p = relocatedTo(path(QStringLiteral("n/T")));
        const QString target = path(QStringLiteral("n/T/Sonorell"));
        for (const char* marker : { "s", "d", "c" }) {
            EXPECT_TRUE(holdsDataOf(target, QLatin1String(marker))) << marker;
        }
        // Three folders with a .bin file, a nested folder and a link each make nine entries. In
        // the first case a tenth entry, Documents, would mean that the support copy had taken the
        // inner documents folder along as part of its own content.
        EXPECT_EQ(QDir(target).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 9)
            << "nothing but the three folders' own content: "
            << QDir(target)
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .join(QLatin1Char(' '))
                   .toStdString();
        // Intermediate folders have to go as well, such as n/s/a in the second case, which held
        // nothing but the cache folder.
        EXPECT_EQ(QDir(path(QStringLiteral("n"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList { QStringLiteral("T") })
            << "every source gone";
        EXPECT_EQ(location(*p, DataStorageLocationId::documents), target);
        EXPECT_FALSE(GlobalData::instance().general.relocationSourceNotDeleted);
        EXPECT_EQ(reports().size(), reportsBefore);
    }
}

TEST_F(AppPathProviderTest, UnknownLocationFailsTheContractAndThenTheCall)
{
    const auto p = initialised();
    // Since throwing on contracts is off in this fixture, the broken contract is only recorded,
    // and the exception comes from the call itself.
    EXPECT_THROW(p->getLocation(DataStorageLocationId::unknown), SRException);
    EXPECT_EQ(contractFailures, QStringList { QStringLiteral("Data storage location id is unknown") });
}

TEST(AddSonorellToPath, AppendsTheComponentUnlessItIsThereExactly)
{
    // The last component is compared exactly, including case, so sonorell still gets Sonorell
    // added. A trailing slash does not lead to a double one, and a path that already ends in
    // Sonorell/ is returned unchanged, slash included.
    const std::pair<const char*, const char*> cases[] = {
        { "D:/Data", "D:/Data/Sonorell" },
        { "D:/Data/Sonorell", "D:/Data/Sonorell" },
        { "D:/Data/sonorell", "D:/Data/sonorell/Sonorell" },
        { "/home/gm/", "/home/gm/Sonorell" },
        { "/home/gm/Sonorell/", "/home/gm/Sonorell/" },
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(SRIAppPathProvider::addSonorellToPath(
                      { .directory = std::nullopt, .pathAsString = QLatin1String(given) }),
            QLatin1String(expected))
            << given;
    }
    EXPECT_EQ(SRIAppPathProvider::addSonorellToPath(
                  { .directory = QStringLiteral("/a"), .pathAsString = QStringLiteral("/b") }),
        QStringLiteral("/b/Sonorell"))
        << "the text wins over the folder";
    EXPECT_EQ(SRIAppPathProvider::addSonorellToPath(
                  { .directory = QStringLiteral("/a"), .pathAsString = std::nullopt }),
        QStringLiteral("/a/Sonorell"));
}

TEST(DataStorageLocation, ExpandsVariablesReportsMissingFoldersAndRefusesEmptyPaths)
{
    tests::TestExceptionHandler exceptions;
    tests::InitialisedLogCapture capture;
    QTemporaryDir root;
    // Set before the first set() call, since the paths below are expanded from this variable.
    qputenv("SR_LOCATION_TEST", root.path().toUtf8());
    QDir().mkpath(root.filePath(QStringLiteral("there")));

    SRDataStorageLocation location = SRDataStorageLocation::empty();
    EXPECT_THROW(location.get(DataStorageLocationId::support), std::exception) << "empty paths";
    EXPECT_FALSE(location.validatePaths());

    // Three spellings of a variable are covered: %NAME%, $NAME and ${NAME}. Only the documents
    // folder is missing on disk, so it is the one that causes a report.
    location.set(DataStorageLocationId::support, QStringLiteral("%SR_LOCATION_TEST%/there"));
    location.set(DataStorageLocationId::documents, QStringLiteral("$SR_LOCATION_TEST/missing"));
    location.set(DataStorageLocationId::cache, QStringLiteral("${SR_LOCATION_TEST}/there"), false);
    EXPECT_EQ(location.get(DataStorageLocationId::support), root.filePath(QStringLiteral("there")));
    EXPECT_EQ(location.get(DataStorageLocationId::documents), root.filePath(QStringLiteral("missing")))
        << "set all the same";
    // An unknown id gives no value here, whereas the provider's getLocation() throws for it.
    EXPECT_EQ(location.get(DataStorageLocationId::unknown), std::nullopt);
    // Without an argument it is enough that all three paths are set. With true the folders must
    // exist as well, and the missing documents folder makes that fail.
    EXPECT_TRUE(location.validatePaths());
    EXPECT_FALSE(location.validatePaths(true));

    const QStringList reports = capture.messagesContaining(QStringLiteral("Given location does not exist: "));
    ASSERT_EQ(reports.size(), 1);
    // The report keeps the variable unexpanded, while get() above returned the expanded path for
    // the same location.
    EXPECT_TRUE(
        reports.first().contains(QStringLiteral("Given location does not exist: $SR_LOCATION_TEST/missing")))
        << "the path as given";
    qunsetenv("SR_LOCATION_TEST");
}

} // namespace
