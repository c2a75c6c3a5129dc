#include "common/data_providers/file_manager/asset_file_manager.h"

#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/private_assets.h"
#include "common/utils/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace sonorell {

namespace {

// The extension as the package's names carry it: from the last dot, unless the name starts there.
QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot) : QString();
}

} // namespace

bool AssetFileManager::isMetaFile(const QString& fileName)
{
    const QString extension = extensionOf(fileName);
    return extension == QLatin1String(".srasset") || extension == QLatin1String(".sralias")
        || extension == QLatin1String(".sraliases");
}

QCoro::Task<void> AssetFileManager::store(QStringList files, QString assetId, bool isPrivate)
{
    // Every name is checked before the old folder goes, so a bad package leaves the installed
    // asset as it was.
    SafePath::requireAssetId(assetId);
    if (!isPrivate && assetId.compare(QLatin1String("private"), Qt::CaseInsensitive) == 0) {
        throw UnsafePathException(QStringLiteral("Refused asset id \"") + assetId
                                  + QStringLiteral("\": the name of the folder of private assets"));
    }
    std::vector<std::pair<QString, QString>> copies;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        SafePath::requirePlainFileName(name);
        if (!isMetaFile(name)) {
            copies.emplace_back(file, name);
        }
    }
    const QString folder = resolve(PrivateAssets::assetDirectory(assetId, isPrivate));
    const QFileInfo existing(folder);
    if (existing.exists() || existing.isSymLink()) {
        removeEntryRecursively(folder);
    }
    if (!QDir().mkpath(folder)) {
        throw FileSystemException(QStringLiteral("Create folder failed: ") + folder);
    }
    const QDir target(folder);
    for (const auto& [source, name] : copies) {
        const QString destination = target.filePath(name);
        if (QFileInfo(destination).exists()) {
            removeEntryRecursively(destination);
        }
        QFile input(source);
        if (!input.copy(destination)) {
            throw FileSystemException(QStringLiteral("Copy failed: ") + source + QStringLiteral(" to ") + destination
                                      + QStringLiteral(" (") + input.errorString() + QLatin1Char(')'));
        }
    }
    co_return;
}

} // namespace sonorell
