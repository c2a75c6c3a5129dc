#pragma once

#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"
#include "common/services/asset_integrity/sr_asset_integrity_service.h"
#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/file/file_comparator.h"
#include "support/alias_service_parts.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/ready_package.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace sonorell::tests {

// One unpacked package as the content install service hands it to a worker.
struct UnpackedPackage {
    std::shared_ptr<DownloadedInstallCandidate> candidate;
    QString packageName;
    QString srassetFile;
    QStringList subFiles;
};

// The workers' surroundings as the application builds them: the alias service over the real
// providers on an encrypted database, a content folder, the integrity service with its checks and
// doctor from the two factories, and the real catalogue service on the loopback back end.
class InstallWorkersTest : public CatalogueTest {
public:
    InstallWorkersTest()
    {
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerSingleton<IOrrinAssetMetadataService>(metadata);
        const auto checkData = std::make_shared<SRHealthCheckDataProvider>(parts.repository, parts.service,
            parts.factory,
            std::make_shared<LocSitMusicRepository>(std::make_shared<DbLocSitMusicDataProvider>(parts.db)));
        SRHealthCheckFactory checks(checkData, metadata);
        SRDoctorFactory doctor(checkData);
        SRAssetIntegrityService::create();
    }

    // The catalogue alias of a package: its variant is the one the package's download registers.
    static CatalogueAlias catalogueAlias(qint64 id, const ReadyPackage& ready, const char* kind)
    {
        return CatalogueAlias { id,
            { QStringLiteral("aliasProductionCode=") + ready.productionCode, QStringLiteral("universe=Sea") },
            kind };
    }

    // Serves the catalogue and lets the catalogue service read it.
    void publish(const Catalogue& catalogue)
    {
        serve(catalogue);
        waitForTask(metadata->updateData());
    }

    // Writes the package as unpacked folder named after its file hash; registers the hash with
    // the variant id (unless withRecord is false) and the alias model with the candidate.
    UnpackedPackage unpack(const FixturePackage& package, const std::optional<AliasModel>& aliasModel,
        const QString& fileHash, std::optional<qint64> variantId)
    {
        // Each package in a folder of its own, as each download is unpacked apart.
        const QString folder = package.writeFolder(
            m_packages.filePath(QString::number(++m_unpacked) + QLatin1Char('/') + fileHash));
        QStringList subFiles = DirectoryExtension::getSubFiles(folder);
        std::sort(subFiles.begin(), subFiles.end(),
            [](const QString& a, const QString& b) { return srcontainerSubFolderSorter(a, b) < 0; });
        if (variantId) {
            waitForTask(parts.service->saveDownloadedAssetVariantFileHashAndId(fileHash, *variantId));
        }
        return { std::make_shared<DownloadedInstallCandidate>(
                     aliasModel, std::nullopt, folder + QStringLiteral(".zip")),
            fileHash, subFiles.value(0), subFiles };
    }

    // The alias model the back end sent for a catalogue alias.
    static AliasModel modelOf(const CatalogueAlias& alias) { return AliasModel::fromJson(alias.json()); }

    // The names of the files in an asset's folder below the content folder; empty when there is none.
    QStringList contentFiles(const QString& assetId) const
    {
        return QDir(parts.contentPath() + QLatin1Char('/') + assetId).entryList(QDir::Files, QDir::Name);
    }

    // Log lines holding the text, with their level letter ("W: [Installer] ...").
    QStringList linesWith(const QString& text) const
    {
        QStringList result;
        for (const QString& line : log.lines()) {
            if (line.contains(text)) {
                result << line.mid(line.indexOf(QLatin1String(": ")) - 1);
            }
        }
        return result;
    }

    InitialisedLogCapture log;
    AliasServiceParts parts;

private:
    QTemporaryDir m_packages;
    int m_unpacked = 0;
};

} // namespace sonorell::tests
