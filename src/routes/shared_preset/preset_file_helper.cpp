#include "routes/shared_preset/preset_file_helper.h"

#include "common/blocs/install/install_bloc.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/utils/app_paths.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/uri_handling/url_util.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace sonorell {

namespace {

const QLatin1String kContentScheme("content://");
const QLatin1String kFileScheme("file://");

// Reports without throwing; both callers then throw a FileSystemException of their own to end the
// copy.
void reportMissing(const QString& text)
{
    SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(text)));
}

} // namespace

PresetFileHelper::PresetFileHelper(std::shared_ptr<ISharedDataChannel> channel)
    : m_channel(std::move(channel))
{
}

QCoro::Task<std::optional<QString>> PresetFileHelper::resolveFileName(QString location)
{
    QString path = location;
    if (location.startsWith(kContentScheme)) {
        std::optional<QString> name;
        try {
            auto asking = m_channel->getFileName(location);
            name = co_await std::move(asking);
        } catch (...) {
            name = std::nullopt;
        }
        if (!name) {
            co_return std::nullopt;
        }
        path = *name;
    } else if (location.startsWith(kFileScheme)) {
        path = QUrl(location).path(QUrl::FullyEncoded);
    }
    // Empty parts are skipped, so "/a/b/" gives "b", while "/" leaves no piece and therefore no
    // name.
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) {
        co_return std::nullopt;
    }
    co_return UrlUtil::decodeComponent(pieces.last()).value_or(pieces.last());
}

QCoro::Task<std::unique_ptr<QTemporaryFile>> PresetFileHelper::copyToTemp(QString location)
{
    const qint64 cap = InstallBloc::kMaxSharedPresetFileSize;
    QByteArray bytes;
    if (location.startsWith(kContentScheme)) {
        auto reading = readContentUriBytes(location);
        bytes = co_await std::move(reading);
        // The channel hands over all bytes at once, so the size can only be checked afterwards.
        // Exactly cap bytes still pass.
        if (bytes.size() > cap) {
            throw FileSystemException(
                QStringLiteral("File is larger than ") + QString::number(cap) + QStringLiteral(" bytes"));
        }
    } else {
        const QString path = location.startsWith(kFileScheme) ? QUrl(location).toLocalFile() : location;
        const QFileInfo info(path);
        if (!info.exists()) {
            reportMissing(QStringLiteral("Preset file not found: ") + location);
            throw FileSystemException(QStringLiteral("Copy failed: ") + path);
        }
        // A folder, a pipe or a device: nothing to copy, and a pipe would block the read.
        if (!info.isFile()) {
            throw FileSystemException(QStringLiteral("Not a regular file: ") + path);
        }
        bytes = CappedFile::read(path, cap);
    }

    // Not under a guessable name in the shared temporary folder: another user could place a file
    // there first.
    const QString cache = co_await getApplicationCacheDirectory();
    if (!QDir().mkpath(cache)) {
        throw FileSystemException(QStringLiteral("Create failed: ") + cache);
    }
    auto copy = std::make_unique<QTemporaryFile>(QDir(cache).filePath(QStringLiteral("XXXXXX.preset")));
    // The order matters: write() may only fill a buffer, so a full disk can first show in flush().
    if (!copy->open() || copy->write(bytes) != bytes.size() || !copy->flush()) {
        throw FileSystemException(QStringLiteral("Write failed: ") + copy->fileName());
    }
    // Closing keeps the file and its name, so it can be opened by path while the returned object
    // lives.
    copy->close();
    co_return copy;
}

QCoro::Task<std::optional<QString>> PresetFileHelper::loadName(QString file)
{
    Json document;
    try {
        // A file that is too large, unreadable or not a JSON object ends the same way, with no
        // name.
        document = CappedFile::readJsonObject(file, InstallBloc::kMaxSharedPresetFileSize);
    } catch (...) {
        co_return std::nullopt;
    }
    // The name is taken out before the document is moved into the check below; afterwards these
    // iterators must not be used. A missing or non-text name keeps "Unknown" and does not by
    // itself refuse the file.
    const auto preset = document.find("preset");
    QString name = QString::fromLatin1(kUnknownName);
    if (preset != document.end() && preset->is_object()) {
        const auto given = preset->find("defaultDisplayName");
        if (given != preset->end() && given->is_string()) {
            name = QString::fromStdString(given->get<std::string>());
        }
    }
    auto checking = InstallBloc::acceptsSharedPreset(std::move(document));
    const bool accepted = co_await std::move(checking);
    if (!accepted) {
        co_return std::nullopt;
    }
    co_return name;
}

QCoro::Task<QByteArray> PresetFileHelper::readContentUriBytes(QString location)
{
    std::optional<QByteArray> bytes;
    // A throwing channel and one that answers with no value are treated alike: both reach the
    // report and the exception below. An empty byte array is still a value and is returned.
    try {
        auto reading = m_channel->getFileData(location);
        bytes = co_await std::move(reading);
    } catch (...) {
        bytes = std::nullopt;
    }
    if (!bytes) {
        reportMissing(QStringLiteral("Failed to read content URI: ") + location);
        throw FileSystemException(QStringLiteral("Failed to read content URI: ") + location);
    }
    co_return *bytes;
}

} // namespace sonorell
