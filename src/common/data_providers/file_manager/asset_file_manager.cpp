#include "common/data_providers/file_manager/asset_file_manager.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/private_assets.h"
#include "common/utils/safe_path.h"
#include "common/utils/background_task.h"
#include "utils/logger/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>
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

// The folder as it was before a store swapped new files in; the caller's error goes on, so a
// failure here is only logged.
void bringBackFormerFiles(const QString& folder, const std::optional<QString>& previous)
{
    try {
        removeEntryRecursively(folder);
        if (previous && !QDir().rename(*previous, folder)) {
            throw FileSystemException(
                QStringLiteral("Move failed: ") + *previous + QStringLiteral(" to ") + folder);
        }
    } catch (...) {
        Logger().error(LogModule::installer,
            QStringLiteral("Could not bring back the former files of ") + folder + QStringLiteral(": ")
                + errorText(std::current_exception()));
    }
}

// The package's files copied into the folder beside the installed one, after what an earlier
// store left there is gone. On failure the folder goes again.
void gatherIncoming(
    const QString& incoming, const QString& previous, const std::vector<std::pair<QString, QString>>& copies)
{
    for (const QString& leftover : { incoming, previous }) {
        const QFileInfo info(leftover);
        if (info.exists() || info.isSymLink()) {
            removeEntryRecursively(leftover);
        }
    }
    if (!QDir().mkpath(incoming)) {
        throw FileSystemException(QStringLiteral("Create folder failed: ") + incoming);
    }
    try {
        const QDir target(incoming);
        for (const auto& [source, name] : copies) {
            const QString destination = target.filePath(name);
            if (QFileInfo(destination).exists()) {
                removeEntryRecursively(destination);
            }
            QFile input(source);
            if (!input.copy(destination)) {
                throw FileSystemException(QStringLiteral("Copy failed: ") + source + QStringLiteral(" to ")
                    + destination + QStringLiteral(" (") + input.errorString() + QLatin1Char(')'));
            }
        }
    } catch (...) {
        QDir(incoming).removeRecursively();
        throw;
    }
}

} // namespace

bool AssetFileManager::isMetaFile(const QString& fileName)
{
    const QString extension = extensionOf(fileName);
    return extension == QLatin1String(".srasset") || extension == QLatin1String(".sralias")
        || extension == QLatin1String(".sraliases");
}

QCoro::Task<void> AssetFileManager::store(
    QStringList files, QString assetId, bool isPrivate, AfterSwap afterSwap)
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
    const QString relative = PrivateAssets::assetDirectory(assetId, isPrivate);
    const QString folder = resolve(relative);
    // The new files are gathered beside the installed ones and swapped in only once all are
    // there: a copy that fails (a full disk, a vanished file) leaves the installed asset as it
    // was. Asset ids never start with ".", so these names cannot meet an asset's folder.
    const QString besides
        = relative.left(relative.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char('.') + assetId;
    const QString incoming = resolve(besides + QStringLiteral(".incoming"));
    const QString previous = resolve(besides + QStringLiteral(".previous"));
    // Copying megabytes would hold the event loop: it runs on a background thread, and the swap
    // below, which only renames, stays here.
    const auto gathering = [incoming, previous, copies] { gatherIncoming(incoming, previous, copies); };
    co_await runInBackground(gathering);
    const QFileInfo existing(folder);
    const bool installed = existing.exists() || existing.isSymLink();
    if (installed && !QDir().rename(folder, previous)) {
        QDir(incoming).removeRecursively();
        throw FileSystemException(
            QStringLiteral("Move failed: ") + folder + QStringLiteral(" to ") + previous);
    }
    if (!QDir().rename(incoming, folder)) {
        if (installed) {
            QDir().rename(previous, folder);
        }
        QDir(incoming).removeRecursively();
        throw FileSystemException(
            QStringLiteral("Move failed: ") + incoming + QStringLiteral(" to ") + folder);
    }
    if (afterSwap) {
        std::exception_ptr failure;
        try {
            co_await afterSwap();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            bringBackFormerFiles(folder, installed ? std::optional<QString>(previous) : std::nullopt);
            std::rethrow_exception(failure);
        }
    }
    if (installed) {
        co_await removeEntryRecursivelyOffThread(previous);
    }
}

} // namespace sonorell
