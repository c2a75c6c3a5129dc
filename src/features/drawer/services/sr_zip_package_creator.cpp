#include "features/drawer/services/sr_zip_package_creator.h"

#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/persistence/db.h"
#include "common/utils/file/directory_extension.h"
#include "core/global_data/global_data.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace sonorell {

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw FileSystemException(text);
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString());
    }
    return file.readAll();
}

// The database file's bytes. The program's open library is read through its own connection:
// opening the file anew and closing it would drop the locks that connection holds on it, and
// another program would find it free.
QByteArray databaseBytes(const QString& path)
{
    ServiceLocator& locator = ServiceLocator::instance();
    const std::shared_ptr<Db> db = locator.isRegistered<Db>() ? locator.get<Db>() : nullptr;
    if (db == nullptr || db->isClosed() || QFileInfo(db->path()) != QFileInfo(path)) {
        return readAll(path);
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    db->copyStoredFile(bytes);
    return bytes.data();
}

} // namespace

bool SRZipPackageCreatorResult::isValid() const
{
    return !logFiles.isEmpty() && zipFile.has_value() && zipPath.has_value()
        && (isDeleted || QFileInfo::exists(*zipFile));
}

QString SRZipPackageCreatorResult::toString() const
{
    if (!isValid()) {
        return QStringLiteral("_SRZipPackageCreatorResult not valid");
    }
    QString text = QStringLiteral("Zip upload data:\n");
    text
        += QStringLiteral("Current log filename : ") + currentLogFile.value_or(QString()) + QLatin1Char('\n');
    text += QStringLiteral("Upload zip\n");
    text += QStringLiteral(" - Filename : ") + *zipPath + QLatin1Char('\n');
    text += QStringLiteral(" - Size     : ") + QString::number(QFileInfo(*zipFile).size())
        + QStringLiteral(" bytes\n");
    text += QStringLiteral("Log files : \n");
    for (const QString& file : logFiles) {
        text += QStringLiteral(" - ") + QFileInfo(file).fileName() + QLatin1Char('\n');
    }
    return text;
}

QCoro::Task<SRZipPackageCreatorResult> SRZipPackageCreator::getZipArchive()
{
    SRZipPackageCreatorResult result;
    const QString logFolder = co_await Logger::getLogFolder();
    if (!QDir().mkpath(logFolder)) {
        fail(QStringLiteral("Cannot create ") + logFolder);
    }

    // Plain files only: a link in the logs folder could name any file of the machine.
    QStringList files = DirectoryExtension::getSubFiles(logFolder);
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const QDateTime left = QFileInfo(a).lastModified();
        const QDateTime right = QFileInfo(b).lastModified();
        return left != right ? left < right : QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    result.logFiles = files;
    if (files.isEmpty()) {
        co_return result;
    }

    result.currentLogFile = files.last();
    // The complete base name keeps the version's dots: "SR_log_1.36.3_x.log" -> "SR_log_1.36.3_x".
    result.zipName = QFileInfo(files.last()).completeBaseName() + QStringLiteral(".zip");
    result.zipPath = QFileInfo(logFolder).dir().filePath(*result.zipName);
    writePackage(result);
    result.zipFile = result.zipPath;
    co_return result;
}

void SRZipPackageCreator::writePackage(const SRZipPackageCreatorResult& result) const
{
    struct Entry {
        QString name;
        QByteArray bytes;
    };
    std::vector<Entry> entries;
    for (const QString& file : result.logFiles) {
        entries.push_back({ QFileInfo(file).fileName(), readAll(file) });
    }
    if (m_includeDatabase) {
        const QString database = GlobalData::instance().filePaths.databasePath;
        // Named by the file name alone: the full path would hand the profile's folders to whoever
        // reads the package, and an absolute entry name to whoever unpacks it.
        entries.push_back({ QFileInfo(database).fileName(), databaseBytes(database) });
    }

    const QString path = *result.zipPath;
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        fail(QStringLiteral("Cannot create ") + path + QStringLiteral(": ") + text);
    }
    for (const Entry& entry : entries) {
        // The bytes stay alive in `entries` until the archive is closed.
        zip_source_t* source
            = zip_source_buffer(archive.get(), entry.bytes.constData(), entry.bytes.size(), 0);
        const QByteArray name = entry.name.toUtf8();
        if (source == nullptr
            || zip_file_add(archive.get(), name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                < 0) {
            if (source != nullptr) {
                zip_source_free(source);
            }
            fail(QStringLiteral("Cannot add ") + entry.name + QStringLiteral(": ")
                + QString::fromUtf8(zip_strerror(archive.get())));
        }
    }
    // libzip writes a temporary file and renames it over an older package only once complete.
    if (zip_close(archive.get()) != 0) {
        fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": ")
            + QString::fromUtf8(zip_strerror(archive.get())));
    }
    archive.release();
}

void SRZipPackageCreator::cleanUp(SRZipPackageCreatorResult& result)
{
    if (!result.isValid()) {
        return;
    }
    QFile::remove(*result.zipFile);
    result.isDeleted = true;
}

} // namespace sonorell
