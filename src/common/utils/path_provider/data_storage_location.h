#pragma once

#include <QString>

#include <map>
#include <optional>

namespace sonorell {

enum class DataStorageLocationId { support, documents, cache, unknown };

class SRIDataStorageLocation {
public:
    virtual ~SRIDataStorageLocation() = default;

    // Throws when any of the three paths is empty; nothing for `unknown`.
    virtual std::optional<QString> get(DataStorageLocationId id) const = 0;
    virtual void set(DataStorageLocationId id, const QString& path, bool mustExist = true) = 0;
    virtual bool validatePaths(bool directoriesMustExist = false) const = 0;
    virtual void logPaths(const QString& title) const = 0;
};

// The three data folders, each stored with its environment variables expanded.
class SRDataStorageLocation : public SRIDataStorageLocation {
public:
    static constexpr const char* kTypeName = "SRDataStorageLocation";

    // With `mustExist`, each path is set with the existence test (a missing folder is reported).
    SRDataStorageLocation(
        const QString& support, const QString& documents, const QString& cache, bool mustExist = false);
    static SRDataStorageLocation empty();

    std::optional<QString> get(DataStorageLocationId id) const override;
    // A missing folder under `mustExist` is reported to the exception handler, and the path is
    // set all the same.
    void set(DataStorageLocationId id, const QString& path, bool mustExist = true) override;
    // Throws a FileSystemException "Exists failed" when the OS cannot tell whether a folder exists.
    bool validatePaths(bool directoriesMustExist = false) const override;
    void logPaths(const QString& title) const override;

    // The stored path without the emptiness check; "" for `unknown`.
    QString path(DataStorageLocationId id) const;
    bool operator==(const SRDataStorageLocation& other) const { return m_paths == other.m_paths; }

private:
    std::map<DataStorageLocationId, QString> m_paths;
};

// Whether a folder exists at `path`; an OS error other than "not found" throws a
// FileSystemException "Exists failed".
bool directoryExists(const QString& path);

// Where the data folders go when the stored ones cannot be used: `legacy` is where earlier
// installations kept them (set without existence test), `fallback` takes the place of any
// folder that the initial configuration leaves empty (set with the existence test).
struct SRDefaultDataPaths {
    QString legacySupport;
    QString legacyDocuments;
    QString legacyCache;
    QString fallbackSupport;
    QString fallbackDocuments;
    QString fallbackCache;

    SRDataStorageLocation legacy() const;
    // Not expanded; "" for `unknown`.
    QString fallbackPath(DataStorageLocationId id) const;

    // Windows: the user profile folders of earlier installations, with everything in the roaming
    // folder as the fallback. Elsewhere: the platform's data, documents and cache folders, each
    // with "Sonorell" appended, for both sets.
    static SRDefaultDataPaths platform();
    // The same layout below given base folders (each gets "Sonorell" appended).
    static SRDefaultDataPaths below(
        const QString& dataBase, const QString& documentsBase, const QString& cacheBase);
};

#ifdef Q_OS_WIN
class SRLegacyWindowsDataPaths : public SRDataStorageLocation {
public:
    SRLegacyWindowsDataPaths();
};

class SRFallbackWindowsDataPaths : public SRDataStorageLocation {
public:
    SRFallbackWindowsDataPaths();
};
#endif

} // namespace sonorell
