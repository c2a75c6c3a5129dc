/*
 * Creates the install folder on demand and walks it recursively for zip packages, returning one
 * candidate per file kept; a folder that cannot be created raises FileSystemException, so
 * collecting throws instead of returning an empty list.
 */
#include "common/services/local_service/local_service.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/file/file_extension.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace sonorell {

LocalService::LocalService(std::shared_ptr<ILocalInstallFileManager> localInstallFileManager)
    : m_localInstallFileManager(std::move(localInstallFileManager))
{
}

QString LocalService::getPrivateInstallFolderPath() const
{
    const QString& folder = m_localInstallFileManager->rootPath();
    // mkpath also returns true when the folder is already there, so repeated calls pass.
    if (!QDir().mkpath(folder)) {
        throw FileSystemException(QStringLiteral("Create failed: ") + folder);
    }
    return folder;
}

LocalCandidates LocalService::collectPrivateInstallZips() const
{
    LocalCandidates candidates;
    // Without FollowSymlinks no linked folder is entered; NoSymLinks drops linked files too.
    QDirIterator entries(getPrivateInstallFolderPath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        // The dot test sees the file name alone: .a.zip is dropped, while .x/a.zip is kept.
        // Lower-casing lets Pack.ZIP through.
        if (entry.fileName().startsWith(QLatin1Char('.'))
            || fileExtension(entry.filePath()).toLower() != QLatin1String(".zip")) {
            continue;
        }
        candidates << std::make_shared<const LocalCandidate>(LocalCandidate { entry.filePath() });
    }
    return candidates;
}

} // namespace sonorell
