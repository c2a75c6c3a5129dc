/*
 * Copies a picture built into the program to a real file on disk, since a ":/" resource path means
 * nothing outside the process. The folder lookup is awaited first, then the bytes go through a
 * QSaveFile, so the target path holds either the old file or the complete new one.
 */
#include "common/services/audio_service/album_art.h"

#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/app_paths.h"
#include "common/utils/asset_resources.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace sonorell {

namespace {

constexpr const char* kAlbumArtAsset = ":/assets/images/album_art.png";
constexpr const char* kAlbumArtFileName = "albumArt.tmp";

QByteArray readAlbumArtAsset()
{
    initAssetResources();
    QFile asset(QString::fromLatin1(kAlbumArtAsset));
    if (!asset.open(QIODevice::ReadOnly)) {
        throw FileSystemException(
            QStringLiteral("The album art asset cannot be read: ") + asset.errorString());
    }
    return asset.readAll();
}

} // namespace

QCoro::Task<QUrl> prepareDefaultAlbumArt()
{
    const QString documents = co_await getApplicationDocumentsDirectory();
    const QString path = QDir(documents).filePath(QString::fromLatin1(kAlbumArtFileName));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileSystemException(QStringLiteral("The album art cannot be written to ") + path
            + QStringLiteral(": ") + file.errorString());
    }
    // A failed write needs no check of its own: QSaveFile remembers it and commit() then returns
    // false. If reading the asset throws, nothing is committed and an earlier file stays.
    file.write(readAlbumArtAsset());
    if (!file.commit()) {
        throw FileSystemException(QStringLiteral("The album art cannot be written to ") + path
            + QStringLiteral(": ") + file.errorString());
    }
    co_return QUrl::fromLocalFile(path);
}

} // namespace sonorell
