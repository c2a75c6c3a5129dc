#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The outcome of one package build.
struct SRZipPackageCreatorResult {
    // The written package.
    std::optional<QString> zipFile;
    // The log files put into the package, oldest first.
    QStringList logFiles;
    std::optional<QString> zipPath;
    std::optional<QString> zipName;
    // The newest log file.
    std::optional<QString> currentLogFile;
    // The package was deleted after its upload.
    bool isDeleted = false;

    bool isValid() const;
    // The lines the upload logs for a valid result.
    QString toString() const;
};

// Zips every log file of the logs folder, and with `includeDatabase` the database file, into one
// package beside the logs folder, named after the newest log.
class SRZipPackageCreator {
public:
    static constexpr const char* kTypeName = "SRZipPackageCreator";

    explicit SRZipPackageCreator(bool includeDatabase)
        : m_includeDatabase(includeDatabase)
    {
    }

    bool includeDatabase() const { return m_includeDatabase; }

    // A result without package when the logs folder holds no file; an unreadable file or a
    // failed write raises.
    QCoro::Task<SRZipPackageCreatorResult> getZipArchive();
    // Deletes the package of a valid result at once.
    static void cleanUp(SRZipPackageCreatorResult& result);

private:
    void writePackage(const SRZipPackageCreatorResult& result) const;

    bool m_includeDatabase;
};

} // namespace sonorell
