#include "common/utils/file/capped_file.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/file/file_system_error.h"

#include <QFile>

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
    // One byte past the cap: a file that grew after the size check is refused too.
    const QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize) {
        throw tooLarge();
    }
    if (file.error() != QFileDevice::NoError) {
        throw fileSystemError(
            QStringLiteral("Cannot read file (") + file.errorString() + QLatin1Char(')'), path);
    }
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
