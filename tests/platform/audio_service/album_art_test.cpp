/*
 * Checks that the default album art is copied from the built-in resources to albumArt.tmp in the
 * documents folder and that its file URL is returned. The log capture supplies the documents
 * folder. The copy is rewritten on a later call, and a failed write raises an exception.
 */
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/services/audio_service/album_art.h"
#include "common/utils/asset_resources.h"
#include "common/utils/task_utils.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Gives an empty array when the file cannot be opened, so a missing copy shows up as a mismatch.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DefaultAlbumArt, IsWrittenToTheDocumentsFolderOnEveryCall)
{
    InitialisedLogCapture log;
    const QString path = QDir(log.documentsPath()).filePath(QStringLiteral("albumArt.tmp"));
    // The picture is read through a ":/" resource path, so the resources are set up first.
    initAssetResources();
    const QByteArray picture = readAll(QStringLiteral(":/assets/images/album_art.png"));
    // Rules out an empty read, which would otherwise let two empty arrays compare as equal below.
    ASSERT_TRUE(picture.startsWith("\x89PNG"));

    EXPECT_EQ(waitForTask(prepareDefaultAlbumArt()), QUrl::fromLocalFile(path));
    EXPECT_EQ(readAll(path), picture);

    // A stale or damaged copy is replaced.
    {
        // The inner scope closes the file, so the damaged content is written out before the next
        // call replaces it.
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("damaged");
    }
    EXPECT_EQ(waitForTask(prepareDefaultAlbumArt()), QUrl::fromLocalFile(path));
    EXPECT_EQ(readAll(path), picture);
}

TEST(DefaultAlbumArt, FailsWhenTheFileCannotBeWritten)
{
    InitialisedLogCapture log;
    // A folder in the file's place.
    ASSERT_TRUE(QDir(log.documentsPath()).mkpath(QStringLiteral("albumArt.tmp")));
    // A path occupied by a folder cannot be opened for writing, and the failure reaches the caller
    // through the awaited task.
    EXPECT_THROW(waitForTask(prepareDefaultAlbumArt()), FileSystemException);
}

} // namespace
} // namespace sonorell::tests
