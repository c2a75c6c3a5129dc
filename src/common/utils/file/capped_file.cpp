#include "common/utils/file/capped_file.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/file/file_system_error.h"

#include <QFile>

#include <algorithm>

namespace sonorell {

QByteArray CappedFile::read(const QString& path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw fileSystemError(
            QStringLiteral("Cannot open file (") + file.errorString() + QLatin1Char(')'), path);
    }
    const auto tooLarge
        = [&] { return fileSystemError(QStringLiteral("File is larger than %1 bytes").arg(maxSize), path); };
    if (file.size() > maxSize) {
        throw tooLarge();
    }
    // Room for the size found plus one byte, grown only if the file grows while it is read (then up
    // to one byte past the cap, so that it is refused too). Asking for the cap at once would map
    // and unmap 16 MiB for every small document, which holds the event loop for milliseconds.
    QByteArray bytes(std::min(file.size(), maxSize) + 1, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxSize) {
                throw tooLarge();
            }
            bytes.resize(std::min(total * 2, maxSize + 1));
        }
        const qint64 got = file.read(bytes.data() + total, bytes.size() - total);
        if (got < 0) {
            throw fileSystemError(
                QStringLiteral("Cannot read file (") + file.errorString() + QLatin1Char(')'), path);
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    bytes.truncate(total);
    return bytes;
}

Json CappedFile::readJsonObject(const QString& path, qint64 maxSize)
{
    Json document = parseJson(read(path, maxSize));
    if (!document.is_object()) {
        throw FormatException(QStringLiteral("A content document holds one JSON object, found ")
            + jsonFoundTypeName(document) + QStringLiteral(": ") + path);
    }
    return document;
}

} // namespace sonorell
