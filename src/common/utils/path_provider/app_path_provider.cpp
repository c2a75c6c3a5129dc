/*
 * Decides at start-up which three folders hold the application's data and serves them afterwards.
 * The constructor claims the single instance slot; init then reads the stored folders, tries a
 * requested relocation first, and otherwise keeps the stored folders, sets up a first installation
 * or falls back to defaults. Each of these ends with the result in m_locations, which getLocation
 * and the directory source installed by init read from. A relocation asked for while running is
 * only recorded in the preferences and carried out by a later init.
 */
#include "common/utils/path_provider/app_path_provider.h"

#include "common/data_providers/initial_config/sr_initial_config_handler.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/extensions/string_extension.h"
#include "common/utils/app_paths.h"
#include "common/utils/path_provider/relocator.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>

namespace sonorell {

namespace {

// Preference keys. Renaming one makes init read an empty path for that folder, which counts all
// the stored folders as unusable.
const QString kSupportDirectory = QStringLiteral("supportDirectory");
const QString kCacheDirectory = QStringLiteral("cacheDirectory");
const QString kDocumentsDirectory = QStringLiteral("documentsDirectory");
const QString kRelocateDataStoragePath = QStringLiteral("relocateDataStoragePath");

// Returns the pointer by reference, so that the constructor and destructor can assign the slot
// through it.
SRAppPathProvider*& currentInstance()
{
    static SRAppPathProvider* instance = nullptr;
    return instance;
}

QString prefix()
{
    return QString::fromLatin1(SRAppPathProvider::kLogPrefix);
}

void report(const QString& text)
{
    SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(text)));
}

// The data folders are created where they are settled, so that a fresh installation does not
// report its own, not yet created folders as missing.
void createFolder(const QString& path)
{
    // Expanded first, because only the expanded text shows whether the path is absolute; an empty
    // or relative one is skipped rather than created below the working folder. A failed mkpath is
    // not reported here: the later set with its existence test does that.
    const QString expanded = StringExtension::replaceEnvironmentVariables(path);
    if (!expanded.isEmpty() && !QDir::isRelativePath(expanded)) {
        QDir().mkpath(expanded);
    }
}

} // namespace

SRAppPathProvider::SRAppPathProvider()
    : SRAppPathProvider(Dependencies {})
{
}

SRAppPathProvider::SRAppPathProvider(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
    // A throwing constructor never runs its own destructor, so the instance that already holds the
    // slot stays registered.
    if (currentInstance() != nullptr) {
        throw SRException(QStringLiteral("_SRAppPathProvider has been constructed before"));
    }
    currentInstance() = this;
    m_initialized = true;
}

SRAppPathProvider::~SRAppPathProvider()
{
    if (currentInstance() == this) {
        currentInstance() = nullptr;
    }
    // The source holds callbacks that capture this object, so they must go with it. A provider
    // whose init did not get that far leaves the source alone.
    if (m_installedAsSource) {
        setAppDirectorySource({});
    }
}

SRAppPathProvider& SRAppPathProvider::instance()
{
    if (currentInstance() == nullptr) {
        throw SRException(QStringLiteral("_SRAppPathProvider not initialized before"));
    }
    return *currentInstance();
}

QCoro::Task<void> SRAppPathProvider::init()
{
    // The preferences pointer doubles as the mark that init has begun. It is set before any folder
    // is settled, so an init that failed later cannot be repeated on the same object.
    if (m_preferences != nullptr) {
        throw SRException(QStringLiteral("_SRAppPathProvider has been initialised before"));
    }
    m_preferences = m_deps.preferences != nullptr ? m_deps.preferences : &Preferences::instance();

    m_preferencesStorageLocations
        = SRDataStorageLocation(m_preferences->getValue(kSupportDirectory).value_or(QString()),
            m_preferences->getValue(kDocumentsDirectory).value_or(QString()),
            m_preferences->getValue(kCacheDirectory).value_or(QString()));
    m_preferencesStorageLocations.logPaths(QStringLiteral("From preferences loaded"));

    // True only when all three paths are filled in and are existing directories; one missing
    // folder rejects the whole set. When the OS cannot tell whether a folder exists, the exception
    // leaves init instead of leading to the defaults.
    const bool storedPathsUsable = m_preferencesStorageLocations.validatePaths(true);
    const SRDataStorageLocation current
        = storedPathsUsable ? m_preferencesStorageLocations : m_deps.defaultPaths.legacy();

    // Comes before the choice of folders because a completed move has already filled and stored
    // m_locations. The source of the move is the stored set, or the legacy one when the stored set
    // is unusable.
    const bool relocated = co_await relocateIf(current);
    if (!relocated) {
        // Stored folders that are there hold the library whatever the flag says: a first
        // installation that never completed, or a library whose database lacks the shipped
        // configuration, must not be sent back to the defaults (after a relocation they are
        // elsewhere).
        const bool firstInstallation = !storedPathsUsable
            && (!m_preferences->hasInstalledOnceExists() || !m_preferences->hasInstalledOnce());
        // With no usable stored folders and no installation flag this is true and new folders are
        // created. With the flag set and the stored folders gone it is false, and the legacy
        // folders are tried below.
        if (firstInstallation) {
            Logger().info(LogModule::config,
                QStringLiteral("Detected no prior installation, doing a fresh installation."), prefix());
            co_await determineLocations();
            Contracts::require(m_locations.validatePaths(), QStringLiteral("Data paths must not be empty"));
            co_await writePathsToPreferences();
        } else {
            m_locations = current;
            // For the legacy paths this is the first existence test, since legacy() sets them
            // without one.
            const bool currentPathsExist = m_locations.validatePaths(true);
            if (!currentPathsExist) {
                report(QStringLiteral(
                    "Data path(s) stored in shared-preferences do not exist. Using default paths."));
                co_await determineLocations();
                co_await writePathsToPreferences();
            }
        }
        m_locations.logPaths(QStringLiteral("Current storage paths"));
    }

    Contracts::require(m_locations.validatePaths(true), QStringLiteral("Data paths must be set and exist"));
    Logger().info(LogModule::config,
        QStringLiteral("Support directory : ") + m_locations.path(DataStorageLocationId::support), prefix());
    Logger().info(LogModule::config,
        QStringLiteral("Cache directory : ") + m_locations.path(DataStorageLocationId::cache), prefix());
    Logger().info(LogModule::config,
        QStringLiteral("Documents directory : ") + m_locations.path(DataStorageLocationId::documents),
        prefix());

    // Installed last, after the paths have passed the check above, so that a failed init never
    // redirects the application's folder functions. The callbacks ask getLocation at each call and
    // hold no copy of a path.
    setAppDirectorySource({
        [this] { return getLocation(DataStorageLocationId::support); },
        [this] { return getLocation(DataStorageLocationId::documents); },
        [this] { return getLocation(DataStorageLocationId::cache); },
    });
    m_installedAsSource = true;
}

// False means that nothing was moved, whether for lack of a request, lack of a target or a refused
// move, and init then goes on with the ordinary choice of folders. The arguments are taken by
// value so that they live in the coroutine frame across suspensions.
QCoro::Task<bool> SRAppPathProvider::relocateIf(SRDataStorageLocation current)
{
    if (!m_preferences->isDataStorageRelocate()) {
        co_return false;
    }
    Logger().info(LogModule::config, QStringLiteral("Relocating data storage is activated."));
    const QString target = m_preferences->getValue(kRelocateDataStoragePath).value_or(QString());
    if (target.isEmpty()) {
        report(QStringLiteral("Relocation is set but no relocation path given."));
        co_return false;
    }
    Logger().info(LogModule::config, QStringLiteral("Relocating data storage path is : ") + target);
    const bool moved = co_await relocate(std::move(current), target);
    co_return moved;
}

QCoro::Task<bool> SRAppPathProvider::relocate(SRDataStorageLocation current, QString target)
{
    Contracts::require(!target.isEmpty(), QStringLiteral("Relocation target must not be empty"));
    const QString expandedTarget = StringExtension::replaceEnvironmentVariables(target);
    const bool moved = co_await SRRelocator::relocate(std::move(current), expandedTarget);
    // The request is answered either way: a refused move is reported once, not at every start.
    co_await m_preferences->setIsDataStorageRelocate(false);
    co_await m_preferences->setValue(kRelocateDataStoragePath, QString());
    if (!moved) {
        co_return false;
    }
    // After a move all three ids name the same folder. They must be set before
    // writePathsToPreferences, which saves what m_locations holds.
    m_locations.set(DataStorageLocationId::support, expandedTarget, true);
    m_locations.set(DataStorageLocationId::cache, expandedTarget, true);
    m_locations.set(DataStorageLocationId::documents, expandedTarget, true);
    co_await writePathsToPreferences();
    PersistentStorage& storage
        = m_deps.persistentStorage != nullptr ? *m_deps.persistentStorage : PersistentStorage::instance();
    co_await storage.createIntIfNotExisting(QString::fromLatin1(PersistentStorageKeys::appUtilStartCount), 0);
    co_return true;
}

// Returns only the configured paths that are absolute once expanded; the others stay empty for
// determineLocations to fill. If just the cache entry is relative, the result has support and
// documents set and "" for cache.
SRDataStorageLocation SRAppPathProvider::initialConfigLocations(const SRInitialConfig& config) const
{
    SRDataStorageLocation fromConfig = SRDataStorageLocation::empty();
    const SRInitialConfig::FilesystemWindows& windows = config.filesystem.windows;
    const std::pair<DataStorageLocationId, QString> configured[] = {
        { DataStorageLocationId::support, windows.supportDirectory },
        { DataStorageLocationId::documents, windows.documentsDirectory },
        { DataStorageLocationId::cache, windows.cacheDirectory },
    };
    for (const auto& [id, path] : configured) {
        if (path.isEmpty()) {
            continue;
        }
        // A path that still depends on an unset variable would land relative to the working
        // folder: the default takes its place instead.
        if (QDir::isRelativePath(StringExtension::replaceEnvironmentVariables(path))) {
#ifdef Q_OS_WIN
            Logger().warning(LogModule::config,
                QStringLiteral("Initial config path is not absolute, using the default instead: ") + path,
                prefix());
#endif
            // Elsewhere these are the shipped Windows folders, which have no meaning here.
            continue;
        }
        // Must precede set, whose existence test would otherwise report the new folder as missing.
        createFolder(path);
        fromConfig.set(id, path, true);
    }
    return fromConfig;
}

// Fills m_locations but does not save it; the callers do that with writePathsToPreferences.
// Without a configuration the legacy paths are used, with one the accepted entries, and any gap is
// closed by the fallback path of the same id.
QCoro::Task<void> SRAppPathProvider::determineLocations()
{
    std::optional<SRInitialConfig> config;
    if (m_deps.initialConfig) {
        config = co_await m_deps.initialConfig();
    } else {
        config = co_await SRInitialConfigHandler().getConfig();
    }

    SRDataStorageLocation fromConfig = SRDataStorageLocation::empty();
    if (!config.has_value()) {
        Logger().error(LogModule::config,
            QStringLiteral("Could not retrieve data locations paths. Setting them hard-coded"), prefix());
        fromConfig = m_deps.defaultPaths.legacy();
        Contracts::require(
            fromConfig.validatePaths(), QStringLiteral("Default data paths must not be empty"));
    } else {
        const SRInitialConfig::FilesystemWindows& windows = config->filesystem.windows;
        // Tests the raw entries, so a configuration lacking one is refused as a whole. An entry
        // that is present but not absolute passes here and is dropped by initialConfigLocations.
        Contracts::require(!windows.supportDirectory.isEmpty() && !windows.documentsDirectory.isEmpty()
                && !windows.cacheDirectory.isEmpty(),
            QStringLiteral("Initial config must give all three data paths"));
        fromConfig = initialConfigLocations(*config);
    }
    fromConfig.logPaths(QStringLiteral("Paths from initial config"));

    for (const DataStorageLocationId id :
        { DataStorageLocationId::support, DataStorageLocationId::documents, DataStorageLocationId::cache }) {
        QString path = fromConfig.path(id);
        if (path.isEmpty()) {
            path = m_deps.defaultPaths.fallbackPath(id);
        }
        // Needed even after initialConfigLocations, because legacy and fallback paths have not
        // been created yet; for an existing folder mkpath changes nothing.
        createFolder(path);
        m_locations.set(id, path, true);
    }
}

// Saves the expanded paths that set has stored, so a later change of an environment variable does
// not move the data folders.
QCoro::Task<void> SRAppPathProvider::writePathsToPreferences()
{
    co_await m_preferences->setValue(kCacheDirectory, m_locations.path(DataStorageLocationId::cache));
    co_await m_preferences->setValue(kSupportDirectory, m_locations.path(DataStorageLocationId::support));
    co_await m_preferences->setValue(kDocumentsDirectory, m_locations.path(DataStorageLocationId::documents));
}

QString SRAppPathProvider::getLocation(DataStorageLocationId id) const
{
    Contracts::require(
        id != DataStorageLocationId::unknown, QStringLiteral("Data storage location id is unknown"));
    // Tests all three paths, not just the one asked for, so every request fails until init has
    // settled the folders.
    const std::optional<QString> path = m_locations.get(id);
    if (!path.has_value()) {
        throw SRException(QStringLiteral("There is no data folder for an unknown location"));
    }
    return *path;
}

// Moves nothing itself: it leaves the flag and the target that relocateIf reads in a later init.
// The current folders stay in use until then.
QCoro::Task<void> SRAppPathProvider::storeRelocationInformation(QString target)
{
    Contracts::require(!target.isEmpty(), QStringLiteral("Relocation target must not be empty"));
    const QString folder = addSonorellToPath({ .directory = std::nullopt, .pathAsString = target });
    Logger().info(LogModule::config,
        QStringLiteral("Data storage directory is going to change to: Directory: '") + folder
            + QLatin1Char('\''),
        prefix());
    // The member is null until init has begun.
    Preferences& preferences = m_preferences != nullptr ? *m_preferences : Preferences::instance();
    co_await preferences.setIsDataStorageRelocate(true);
    co_await preferences.setValue(kRelocateDataStoragePath, folder);
}

QCoro::Task<void> registerSRIAppPathProvider(SRAppPathProvider::Dependencies dependencies)
{
    // The service locator keeps it for the rest of the process.
    auto provider = std::make_shared<SRAppPathProvider>(std::move(dependencies));
    // Registered only after init, so the locator hands out a provider with settled folders. If
    // init throws, the local pointer destroys the provider, which frees the instance slot again.
    co_await provider->init();
    ServiceLocator::instance().registerSingleton<SRIAppPathProvider>(provider);
}

} // namespace sonorell
