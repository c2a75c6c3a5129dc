/*
 * Holds the support, documents and cache paths as one set and supplies the defaults for it. Paths
 * enter through set, which expands environment variables and may report a missing folder but
 * stores the path anyway; validatePaths is the separate test that tells callers whether the set
 * can be used. SRDefaultDataPaths carries unexpanded texts, which are expanded once they are put
 * into a location.
 */
#include "common/utils/path_provider/data_storage_location.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exception_support.h"
#include "common/extensions/string_extension.h"
#include "common/utils/file/file_system_error.h"
#include "utils/logger/logger.h"

#include <QDir>
#include <QStandardPaths>

#include <filesystem>

namespace sonorell {

namespace {

// The ids that validatePaths checks; an id left out here would never be tested for an empty path
// or a missing folder.
constexpr DataStorageLocationId kIds[]
    = { DataStorageLocationId::support, DataStorageLocationId::documents, DataStorageLocationId::cache };

const QString kSonorell = QStringLiteral("Sonorell");

QString withSonorell(const QString& base)
{
    return QDir(base).filePath(kSonorell);
}

} // namespace

bool directoryExists(const QString& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(path.toStdU16String()), error);
    // Not finding the path, or meeting a file where a parent folder should be, is a plain "no".
    // Other errors, such as denied access, leave the question open and throw. A regular file at
    // the path gives false.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
        throw fileSystemError(QStringLiteral("Exists failed"), path, error);
    }
    return std::filesystem::is_directory(status);
}

SRDataStorageLocation::SRDataStorageLocation(
    const QString& support, const QString& documents, const QString& cache, bool mustExist)
{
    // Indexing a std::map inserts an empty string, so the three keys exist from the start and at()
    // in get finds them.
    m_paths[DataStorageLocationId::support];
    m_paths[DataStorageLocationId::documents];
    m_paths[DataStorageLocationId::cache];
    set(DataStorageLocationId::support, support, mustExist);
    set(DataStorageLocationId::documents, documents, mustExist);
    set(DataStorageLocationId::cache, cache, mustExist);
}

SRDataStorageLocation SRDataStorageLocation::empty()
{
    return SRDataStorageLocation({}, {}, {});
}

std::optional<QString> SRDataStorageLocation::get(DataStorageLocationId id) const
{
    // Comes before the test for unknown, so an incomplete set throws for that id too instead of
    // giving nullopt.
    SRExceptionSupport::throwIfFalse(validatePaths());
    if (id == DataStorageLocationId::unknown) {
        return std::nullopt;
    }
    return m_paths.at(id);
}

QString SRDataStorageLocation::path(DataStorageLocationId id) const
{
    const auto found = m_paths.find(id);
    return found == m_paths.end() ? QString() : found->second;
}

void SRDataStorageLocation::set(DataStorageLocationId id, const QString& path, bool mustExist)
{
    if (id == DataStorageLocationId::unknown) {
        return;
    }
    const QString expanded = StringExtension::replaceEnvironmentVariables(path);
    if (mustExist) {
        bool exists = false;
        try {
            exists = directoryExists(expanded);
        } catch (const FileSystemException&) {
            // An OS error counts as a missing folder here and is only reported, whereas
            // validatePaths lets the same exception through.
            exists = false;
        }
        if (!exists) {
            // Reports the path as given, so that an unexpanded variable remains visible in the
            // message.
            SRExceptionHandler::instance().reportError(std::make_exception_ptr(
                SRException(QStringLiteral("Given location does not exist: ") + path)));
        }
    }
    m_paths[id] = expanded;
}

bool SRDataStorageLocation::validatePaths(bool directoriesMustExist) const
{
    // All paths are tested for emptiness before any disk access, so a set with one empty path
    // gives false without asking the OS.
    for (const DataStorageLocationId id : kIds) {
        if (path(id).isEmpty()) {
            return false;
        }
    }
    if (directoriesMustExist) {
        for (const DataStorageLocationId id : kIds) {
            if (!directoryExists(path(id))) {
                return false;
            }
        }
    }
    return true;
}

void SRDataStorageLocation::logPaths(const QString& title) const
{
    // The lines below use path() rather than get(), so an incomplete set can be logged without
    // throwing.
    const QString head = title.isEmpty() ? title : title + QStringLiteral(" :");
    Logger().info(
        LogModule::config, head + QStringLiteral(" Support path: ") + path(DataStorageLocationId::support));
    Logger().info(
        LogModule::config, head + QStringLiteral(" Cache path: ") + path(DataStorageLocationId::cache));
    Logger().info(LogModule::config,
        head + QStringLiteral(" Documents path: ") + path(DataStorageLocationId::documents));
}

SRDataStorageLocation SRDefaultDataPaths::legacy() const
{
    return SRDataStorageLocation(legacySupport, legacyDocuments, legacyCache, false);
}

QString SRDefaultDataPaths::fallbackPath(DataStorageLocationId id) const
{
    switch (id) {
    case DataStorageLocationId::support:
        return fallbackSupport;
    case DataStorageLocationId::documents:
        return fallbackDocuments;
    case DataStorageLocationId::cache:
        return fallbackCache;
    // Named instead of a default label, so that compilers which warn about unhandled enum values
    // can point out a new id.
    case DataStorageLocationId::unknown:
        break;
    }
    return {};
}

SRDefaultDataPaths SRDefaultDataPaths::below(
    const QString& dataBase, const QString& documentsBase, const QString& cacheBase)
{
    const QString support = withSonorell(dataBase);
    const QString documents = withSonorell(documentsBase);
    const QString cache = withSonorell(cacheBase);
    // Filled by position, the legacy three first and then the fallback three, each as support,
    // documents, cache. All are QString, so a swapped pair would still compile.
    return { support, documents, cache, support, documents, cache };
}

#ifdef Q_OS_WIN

namespace {
// The variable stays in the text and is replaced when set stores the path.
const QString kWindowsLegacySupport = QStringLiteral("%USERPROFILE%/AppData/Roaming/Ferrowind Labs/Sonorell");
const QString kWindowsLegacyDocuments = QStringLiteral("%USERPROFILE%/Documents/Sonorell");
const QString kWindowsLegacyCache = QStringLiteral("%USERPROFILE%/AppData/Local/Ferrowind Labs/Sonorell");
} // namespace

SRLegacyWindowsDataPaths::SRLegacyWindowsDataPaths()
    : SRDataStorageLocation(kWindowsLegacySupport, kWindowsLegacyDocuments, kWindowsLegacyCache, false)
{
}

// One folder serves all three ids, and each is set with the existence test, so a missing folder is
// reported three times.
SRFallbackWindowsDataPaths::SRFallbackWindowsDataPaths()
    : SRDataStorageLocation(kWindowsLegacySupport, kWindowsLegacySupport, kWindowsLegacySupport, true)
{
}

SRDefaultDataPaths SRDefaultDataPaths::platform()
{
    // The last three values are the fallbacks, all the same roaming folder.
    return { kWindowsLegacySupport, kWindowsLegacyDocuments, kWindowsLegacyCache, kWindowsLegacySupport,
        kWindowsLegacySupport, kWindowsLegacySupport };
}

#else

SRDefaultDataPaths SRDefaultDataPaths::platform()
{
    // The generic locations carry no application name, which is why below() appends the folder
    // name itself.
    return below(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

#endif

} // namespace sonorell
