/*
 * Unpacks a zip archive with libzip in two passes. The first walks the archive's directory and
 * checks names, sizes and free space; the second streams the planned files one after another
 * through a shared buffer. Errors are thrown, so a failure in the second pass ends the run with
 * the earlier files already in place. The synchronous and the asynchronous entry points share one
 * static function for the work and log the summary it returns.
 */
#include "common/services/file_extractor/file_extractor.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/utils/safe_path.h"
#include "common/utils/background_task.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


#include <zip.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace sonorell {

namespace {

const QString kLogPrefix = QStringLiteral("Extractor");

// The archive is only read, so there are no changes to save: zip_discard frees it without writing
// anything back.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
// Covers streams left open by an exception. The normal path releases the stream and closes it
// itself to see the result.
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryStream = std::unique_ptr<zip_file_t, EntryCloser>;

// The path names the file at fault: the archive for read errors, the target for write errors.
[[noreturn]] void fail(const QString& path, const QString& message)
{
    throw ContentInstallException(path, message);
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied into a QString before zip_error_fini
    // frees it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// What the second pass needs from the first: the index to open the entry again, the checked target
// path, and the size its content is held to.
struct PlannedEntry {
    zip_uint64_t index;
    QString name;
    QString target;
    zip_uint64_t declaredSize;
};

Archive openArchive(const QString& fromPath)
{
    int error = 0;
    // ZIP_CHECKCONS asks libzip for additional consistency checks, so an archive that contradicts
    // itself is refused on opening.
    Archive archive(zip_open(QFile::encodeName(fromPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        fail(fromPath, QStringLiteral("Cannot open the archive: ") + zipErrorText(error));
    }
    return archive;
}

// Every name and size is judged here, before anything is written, so that a refused archive
// leaves the target folder untouched.
std::vector<PlannedEntry> planEntries(zip_t* archive, zip_int64_t count, const QString& fromPath,
    const QString& toPath, const FileExtractor::Settings& settings)
{
    std::vector<PlannedEntry> files;
    zip_uint64_t total = 0;
    const auto maxTotal = static_cast<zip_uint64_t>(settings.maxTotalBytes);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, ZIP_FL_ENC_GUESS, &stat) != 0) {
            fail(fromPath,
                QStringLiteral("Cannot read entry %1: %2")
                    .arg(i)
                    .arg(QString::fromUtf8(zip_strerror(archive))));
        }
        // libzip flags the fields it could fill in. Without a name or size the checks below would
        // have nothing to work on.
        if ((stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            fail(fromPath, QStringLiteral("Entry %1 has no name or size").arg(i));
        }
        const QString name = QString::fromUtf8(stat.name);
        // Raises UnsafePathException for absolute names, drive letters, "\", "." and "..".
        QString target = SafePath::resolveInside(toPath, name);
        // A folder entry has its name checked but is not planned. Folders are created when a file
        // inside them is written, so an empty one does not appear in the target.
        if (name.endsWith(QLatin1Char('/'))) {
            continue;
        }
        // Subtracting avoids an overflowing sum, and total never exceeds maxTotal, so the
        // difference cannot wrap. With a limit of 100 and 70 already planned, an entry of 30
        // passes and one of 31 fails.
        if (stat.size > maxTotal - total) {
            fail(fromPath,
                QStringLiteral("The archive declares more than %1 bytes").arg(settings.maxTotalBytes));
        }
        total += stat.size;
        files.push_back({ index, name, std::move(target), stat.size });
    }
    // An unset function or an unknown amount skips this check. A negative amount is raised to 0
    // first, because the unsigned cast would turn it into a huge one.
    if (settings.freeBytes) {
        const std::optional<qint64> free = settings.freeBytes(toPath);
        if (free && total > static_cast<zip_uint64_t>(std::max<qint64>(*free, 0))) {
            fail(fromPath,
                QStringLiteral("The archive declares %1 bytes, but only %2 are free in %3")
                    .arg(total)
                    .arg(*free)
                    .arg(toPath));
        }
    }
    return files;
}

void writeEntry(zip_t* archive, const PlannedEntry& entry, std::vector<char>& buffer, const QString& fromPath)
{
    if (!QDir().mkpath(QFileInfo(entry.target).path())) {
        fail(entry.target, QStringLiteral("Cannot create the folder of entry ") + entry.name);
    }
    // A plain file, whatever the entry's attributes say: a link entry must never become a link.
    QFile out(entry.target);
    // Truncate means a file already at the target path is overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(entry.target,
            QStringLiteral("Cannot write entry ") + entry.name + QStringLiteral(": ") + out.errorString());
    }
    EntryStream stream(zip_fopen_index(archive, entry.index, 0));
    if (!stream) {
        fail(fromPath,
            QStringLiteral("Cannot read entry ") + entry.name + QStringLiteral(": ")
                + QString::fromUtf8(zip_strerror(archive)));
    }
    zip_uint64_t written = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(stream.get(), buffer.data(), buffer.size());
        if (read < 0) {
            fail(fromPath,
                QStringLiteral("Cannot read entry ") + entry.name + QStringLiteral(": ")
                    + QString::fromUtf8(zip_file_strerror(stream.get())));
        }
        if (read == 0) {
            break;
        }
        // Counted before the chunk is written, so the file on disk never grows past the declared
        // size.
        written += static_cast<zip_uint64_t>(read);
        // The declared sizes were bounded; the content must keep to them.
        if (written > entry.declaredSize) {
            fail(fromPath,
                QStringLiteral("Entry %1 holds more than its declared %2 bytes")
                    .arg(entry.name)
                    .arg(entry.declaredSize));
        }
        if (out.write(buffer.data(), read) != read) {
            fail(entry.target,
                QStringLiteral("Cannot write entry ") + entry.name + QStringLiteral(": ")
                    + out.errorString());
        }
    }
    // Closed by hand because the result matters: zip_fclose returns the error found in the entry,
    // which the deleter would drop. Releasing first prevents a second close.
    const int closed = zip_fclose(stream.release());
    if (closed != 0) {
        fail(fromPath,
            QStringLiteral("Entry ") + entry.name + QStringLiteral(" is damaged: ") + zipErrorText(closed));
    }
    // The loop already ruled out too many bytes, so this catches an entry that ended early.
    if (written != entry.declaredSize) {
        fail(fromPath,
            QStringLiteral("Entry %1 holds %2 bytes instead of %3")
                .arg(entry.name)
                .arg(written)
                .arg(entry.declaredSize));
    }
    // QFile buffers its writes, so a full disk may only show up here; close() returns no result to
    // check.
    if (!out.flush()) {
        fail(entry.target,
            QStringLiteral("Cannot write entry ") + entry.name + QStringLiteral(": ") + out.errorString());
    }
    out.close();
}

} // namespace

QString FileExtractor::unpack(const QString& fromPath, const QString& toPath, const Settings& settings)
{
    const Archive archive = openArchive(fromPath);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) {
        fail(fromPath, QStringLiteral("Cannot read the archive's directory"));
    }
    // Folder entries count towards the limit as well, and exactly maxEntries still passes.
    if (count > settings.maxEntries) {
        fail(fromPath,
            QStringLiteral("The archive has %1 entries, more than %2").arg(count).arg(settings.maxEntries));
    }
    const std::vector<PlannedEntry> files = planEntries(archive.get(), count, fromPath, toPath, settings);
    std::vector<char> buffer(kBufferSize);
    for (const PlannedEntry& entry : files) {
        writeEntry(archive.get(), entry, buffer, fromPath);
    }
    return QStringLiteral("Done extracting. Files:%1, from %2").arg(count).arg(fromPath);
}

void FileExtractor::extractSync(const QString& fromPath, const QString& toPath) const
{
    const QString summary = unpack(fromPath, toPath, m_settings);
    Logger().info(LogModule::installer, summary, kLogPrefix);
}

QCoro::Task<void> FileExtractor::extract(QString fromPath, QString toPath) const
{
    Logger().info(LogModule::installer, QStringLiteral("Start extracting: ") + fromPath, kLogPrefix);
    // In developer mode the work runs on the calling thread, which is blocked until the archive is
    // unpacked.
    if (Util::isDeveloper()) {
        extractSync(fromPath, toPath);
        co_return;
    }
    // The lambda copies the paths and settings instead of capturing this, so the worker does not
    // touch the extractor object.
    const auto unpacking = [fromPath, toPath, settings = m_settings] { return unpack(fromPath, toPath, settings); };
    const QString summary = co_await runInBackground(unpacking);
    Logger().info(LogModule::installer, summary, kLogPrefix);
}

} // namespace sonorell
