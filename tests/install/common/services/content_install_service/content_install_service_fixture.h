#pragma once

#include "map_install_fixture.h"

#include "common/data_providers/file_manager/file_managers.h"
#include "common/services/content_install_service/content_install_service.h"
#include "common/services/content_install_service/content_install_service_factory.h"

#include <QTemporaryDir>

namespace sonorell::tests {

// The install service's surroundings as the application wires them: every collaborator of the
// two configurations in a scope over the real parts, and a folder for the zip packages.
class ContentInstallServiceTest : public MapInstallTest {
public:
    ContentInstallServiceTest() { parts.provideInstallCollaborators(scope, installFolder, table); }

    // Writes the package as "<name>.zip" and gives the path.
    QString zip(const FixturePackage& package, const QString& name) const
    {
        return package.writeZip(m_zips.filePath(name + QStringLiteral(".zip")));
    }

    static std::shared_ptr<DownloadedInstallCandidate> candidate(
        const QString& filePath, std::optional<AliasModel> aliasModel = std::nullopt)
    {
        return std::make_shared<DownloadedInstallCandidate>(std::move(aliasModel), std::nullopt, filePath);
    }

    // The "sr_temp" folder of the program's cache folder, which the log capture places in a temp
    // folder of its own.
    QString temporaryFolder() const { return log.documentsPath() + QStringLiteral("/cache/sr_temp"); }

    // Everything below a service's temporary root, by relative path.
    static QStringList leftIn(const ContentInstallService& service)
    {
        const std::optional<QString> root = service.temporaryRoot();
        return root ? QStringList(treeOf(*root).keys()) : QStringList();
    }

    AppScope scope;
    ContentInstallServiceFactory factory;
    std::shared_ptr<LocalInstallFileManager> installFolder
        = std::make_shared<LocalInstallFileManager>(parts.outsidePath() + QStringLiteral("/install"));

private:
    QTemporaryDir m_zips;
};

} // namespace sonorell::tests
