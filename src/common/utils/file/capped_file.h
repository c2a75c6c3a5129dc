#pragma once

#include "common/json/json_fields.h"

#include <QByteArray>
#include <QString>

namespace sonorell {

// Whole documents that come from outside (package documents, preset files) are read with a size
// cap, so that a huge file, or one that grows while it is read, is refused before it is held in
// memory or parsed.
namespace CappedFile {

// Far above any content document.
inline constexpr qint64 kMaxDocumentSize = 16 * 1024 * 1024;

// The file's bytes. A file that cannot be opened or read, or that is larger than maxSize, raises
// a FileSystemException naming the path.
QByteArray read(const QString& path, qint64 maxSize = kMaxDocumentSize);
// The file read as above and decoded; the top level must be an object, else FormatException.
Json readJsonObject(const QString& path, qint64 maxSize = kMaxDocumentSize);

} // namespace CappedFile

} // namespace sonorell
