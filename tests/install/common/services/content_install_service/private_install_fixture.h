#pragma once

#include "common/data_providers/file_manager/file_managers.h"
#include "common/models/alias/installed_content_fixture.h"
#include "common/services/content_install_service/private_install_guard.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/file/file_comparator.h"
#include "common/utils/private_assets.h"
#include "support/alias_service_parts.h"
#include "support/private_package.h"
#include "support/reported_errors.h"

#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace sonorell::tests {

// One unpacked private package as the content install service hands it to a worker.
struct UnpackedPrivatePackage {
    QString packageName;
    QString srassetFile;
    QStringList subFiles;
};

// Private installs as the application runs them: the real alias service over an encrypted
// database and a content folder, an install folder for loose alias documents, and one guard.
class PrivateInstallTest : public InstalledContentDbTest {
protected:
    // Writes the package as an unpacked folder of its own, its files sorted as the service sorts.
    UnpackedPrivatePackage unpack(const ReadyPackage& ready)
    {
        const QString folder = ready.build().writeFolder(
            m_packages.filePath(QString::number(++m_unpacked) + QLatin1Char('/') + ready.assetName));
        QStringList subFiles = DirectoryExtension::getSubFiles(folder);
        std::sort(subFiles.begin(), subFiles.end(),
            [](const QString& a, const QString& b) { return srcontainerSubFolderSorter(a, b) < 0; });
        return { ready.assetName, subFiles.value(0), subFiles };
    }

    // A loose alias document at this path below the install folder.
    QString placeLoose(const QString& relativePath, const AliasDocument& document) const
    {
        return document.write(installFolder->rootPath() + QLatin1Char('/') + relativePath);
    }
    QString placeLooseBytes(const QString& relativePath, const QByteArray& bytes) const
    {
        const QString path = installFolder->rootPath() + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A public alias of the code with its variant and a file in the variant's folder.
    template <typename Asset> void installPublic(const QString& code, const Asset& variant)
    {
        install(code, variant);
        parts.place(variant.id()->uuid() + QStringLiteral("/a.kesamodel"));
    }

    bool stored(const QString& code) { return waitForTask(aliases->read(code)).has_value(); }
    QStringList storedCodes()
    {
        QStringList codes;
        for (const Alias& alias : waitForTask(parts.repository->getAllAliases())) {
            codes << alias.aliasModel().aliasProductionCode();
        }
        for (const Alias& alias : parts.repository->getUnlinkedAliases()) {
            codes << alias.aliasModel().aliasProductionCode();
        }
        return codes;
    }
    // The names of the files in a private asset's folder.
    QStringList privateFiles(const QString& id) const
    {
        return QDir(parts.contentPath() + QLatin1Char('/') + PrivateAssets::assetDirectory(id, true))
            .entryList(QDir::Files, QDir::Name);
    }

    ReportedErrors reported;
    AliasServiceParts parts;
    std::shared_ptr<LocalInstallFileManager> installFolder
        = std::make_shared<LocalInstallFileManager>(parts.outsidePath() + QStringLiteral("/install"));
    std::shared_ptr<PrivateInstallGuard> guard
        = std::make_shared<PrivateInstallGuard>(parts.repository, parts.service, installFolder);

private:
    QTemporaryDir m_packages;
    int m_unpacked = 0;
};

} // namespace sonorell::tests
